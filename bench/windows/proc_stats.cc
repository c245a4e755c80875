// What Windows counts for this process: CPU time, working set.

#include "proc_stats.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace varnel::bench {

namespace {

double Seconds(const FILETIME& t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  return static_cast<double>(v.QuadPart) / 1e7;  // in units of 100 ns
}

PROCESS_MEMORY_COUNTERS Memory() {
  PROCESS_MEMORY_COUNTERS m{};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m);
  return m;
}

}  // namespace

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
    return 0;
  return Seconds(kernel) + Seconds(user);
}

long ResidentKiB() {
  return static_cast<long>(Memory().WorkingSetSize / 1024);
}

long PeakResidentKiB() {
  return static_cast<long>(Memory().PeakWorkingSetSize / 1024);
}

}  // namespace varnel::bench
