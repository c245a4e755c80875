#pragma once

// What the kernel counts for this process: CPU time, resident memory.

namespace varnel::bench {

// User plus system CPU seconds of every thread of the process so far.
double ProcessCpuSeconds();
// Resident memory now and its peak so far, in KiB (/proc/self/status).
long ResidentKiB();
long PeakResidentKiB();

}  // namespace varnel::bench
