// Start-up: from process start to the main window shown and painted, for
// the program against a minimal Qt dialog program built the same way. Both
// run unchanged on the offscreen platform with the shown-probe plugin
// (startup/shown_probe.cc), which notes the moment and ends the process.
// Runs alternate between the two; the medians are compared.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks.h"
#include "report.h"

extern char** environ;

namespace varnel::bench {

namespace {

constexpr auto kLaunchTimeout = std::chrono::seconds(20);

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// This process's environment with the probe added; offscreen unless a
// platform is chosen already.
std::vector<std::string> ProbeEnvironment(const std::string& outPath) {
  std::vector<std::string> env;
  bool platformSet = false;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var(*e);
    if (var.starts_with("QT_PLUGIN_PATH=") ||
        var.starts_with("QT_QPA_GENERIC_PLUGINS="))
      continue;
    if (var.starts_with("QT_QPA_PLATFORM=")) platformSet = true;
    env.push_back(var);
  }
  if (!platformSet) env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back(std::string("QT_PLUGIN_PATH=") + VARNEL_BENCH_PLUGIN_DIR);
  env.push_back("QT_QPA_GENERIC_PLUGINS=shownprobe:" + outPath);
  return env;
}

// Milliseconds from spawning `program` to its first window shown; negative
// when it did not show one in time.
double LaunchMs(const std::string& program) {
  const std::string out = (std::filesystem::temp_directory_path() /
                           ("varnel-shown-" + std::to_string(getpid())))
                              .string();
  std::filesystem::remove(out);
  std::vector<std::string> env = ProbeEnvironment(out);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  // What the programs print about running headless is of no interest.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

  const long long start = MonotonicNs();
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + kLaunchTimeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ifstream in(out);
  long long shown = 0;
  if (!(in >> shown)) return -1;
  std::filesystem::remove(out);
  return (shown - start) / 1e6;
}

}  // namespace

void RunStartupBench(const Options& o) {
  const std::string program = VARNEL_BENCH_PROGRAM;
  const std::string minimal = VARNEL_BENCH_MINIMAL_DIALOG;
  if (program.empty() || !std::filesystem::exists(program)) {
    PrintInfo("start-up", "not measured", "the program is not built");
    return;
  }
  const int runs = o.quick ? 5 : 15;
  // The first launch of each fills the file cache; it is not counted.
  LaunchMs(program);
  LaunchMs(minimal);
  std::vector<double> mine, yardstick;
  for (int i = 0; i < runs; ++i) {
    const double a = LaunchMs(program);
    const double b = LaunchMs(minimal);
    if (a < 0 || b < 0) {
      PrintInfo("start-up", "not measured",
                "a window did not show within the time limit");
      return;
    }
    mine.push_back(a);
    yardstick.push_back(b);
  }
  const double m = Percentile(mine, 50), y = Percentile(yardstick, 50);
  PrintInfo("start-up to main window shown", Fixed(m, 1) + " ms",
            "median of " + std::to_string(runs) + " launches");
  PrintInfo("start-up of a minimal Qt dialog program", Fixed(y, 1) + " ms",
            "median of " + std::to_string(runs) + " launches");
  PrintAtMost("start-up program / minimal dialog", m / y, 1.5);
}

}  // namespace varnel::bench
