// Cost: CPU time per wall second with the default configuration running,
// peak resident memory with 60 workers against the same window with none,
// and resident memory over a soak. Each figure comes from a child process
// of its own (cost_child.cc).

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "benchmarks.h"
#include "report.h"

namespace varnel::bench {

namespace {

using Figures = std::map<std::string, double>;

// Runs this program as the child `name` and reads its "key=value" lines.
Figures RunChild(const Options& o, const std::string& name) {
  std::string command = "'" + o.self + "' --child=" + name;
  if (o.quick) command += " --quick";
  command += " --soak-minutes=" + std::to_string(o.soakMinutes);
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) throw std::runtime_error("cannot start " + command);
  Figures f;
  char line[256];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    const std::string s(line);
    const auto eq = s.find('=');
    if (eq != std::string::npos)
      f[s.substr(0, eq)] = std::stod(s.substr(eq + 1));
  }
  if (pclose(out) != 0) throw std::runtime_error(command + " failed");
  return f;
}

std::string MiB(double kib) {
  return Fixed(kib / 1024, 1) + " MiB";
}

}  // namespace

void RunCostBench(const Options& o) {
  Figures run = RunChild(o, "cpu");
  PrintBelow("CPU per wall second, default configuration running",
             run["cpu_share"] * 100, 2, "% of one core", 2);

  Figures rest = RunChild(o, "rest");
  PrintInfo("CPU per wall second, window open, no run",
            Fixed(rest["cpu_share"] * 100, 2) + " % of one core", "at rest");

  Figures soak = RunChild(o, "soak");
  PrintInfo("peak resident memory, window without workers",
            MiB(rest["peak_kib"]), "the yardstick of the next line");
  PrintAtMost("peak resident memory, 60 workers running minus none",
              soak["peak_kib"] - rest["peak_kib"], 2048, "KiB", 0);
  PrintInfo("peak resident memory, 60 workers", MiB(soak["peak_kib"]),
            "over a soak of " + Fixed(soak["seconds"] / 60, 1) + " min");
  const double growth = soak["late_kib"] - soak["early_kib"];
  PrintAtMost("resident memory growth over the soak", growth, 256, "KiB", 0);
  PrintInfo("resident memory in the soak",
            MiB(soak["early_kib"]) + " then " + MiB(soak["late_kib"]),
            "highest of the first and of the second half after the first "
            "minute (a quarter of a shorter soak)");
}

}  // namespace varnel::bench
