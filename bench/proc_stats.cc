/*
 * Reads the process's own accounting: CPU time through getrusage, memory from lines of
 * /proc/self/status.
 */
#include "proc_stats.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace varnel::bench {

namespace {

// The colon keeps a key from matching a longer one; stol stops before the unit. 0 when no line
// matches.
long StatusKiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0)
      return std::stol(line.substr(key.size() + 1));
  return 0;
}

double Seconds(const timeval& t) {
  return t.tv_sec + t.tv_usec / 1e6;
}

}  // namespace

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

long ResidentKiB() {
  return StatusKiB("VmRSS");
}

long PeakResidentKiB() {
  return StatusKiB("VmHWM");
}

}  // namespace varnel::bench
