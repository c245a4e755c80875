#pragma once

// Command line of varnel_bench.

#include <set>
#include <string>

namespace varnel::bench {

struct Options {
  bool quick = false;          // shorter runs, same figures
  double soakMinutes = 1.0;    // --soak-minutes; 10 for the full soak
  std::set<std::string> only;  // benchmark names; empty runs all
  std::string child;           // internal: a measuring child process
  std::string self;            // this program's path, to start children
  bool help = false;
  // --busy-threads: threads that keep the processors busy while the window
  // benchmarks run (a machine shared with other work); the goals are then
  // the loaded ones.
  int busyThreads = 0;

  bool Selected(const std::string& name) const {
    return only.empty() || only.count(name) > 0;
  }
  // `full` seconds, or `quick` seconds with --quick.
  double Seconds(double full, double quickSeconds) const {
    return quick ? quickSeconds : full;
  }
};

// Parses argv; throws std::invalid_argument on an unknown option.
Options ParseOptions(int argc, char** argv);

extern const char kUsage[];

}  // namespace varnel::bench
