// The schedule checker against spin on the same configuration, the
// largest configuration it checks exhaustively in ten seconds, and how
// soon its random search finds the deadlock of Put's swapped waits in the
// default configuration.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "benchmarks.h"
#include "check/search.h"
#include "report.h"

namespace varnel::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one run of spin's verifier reported. The fields keep their defaults when the build fails,
// and ran stays false unless the verifier exits with status 0, so read the figures only after
// checking ran.
struct SpinRun {
  bool ran = false;
  double seconds = 0;
  double megabytes = 0;
  std::string states;
  bool clean = false;
};

// The project's hand-written model of the standard protocol, two threads
// in every stage, capacities 1, no pauses: exhaustive, compressed.
SpinRun RunSpin() {
  SpinRun r;
  const fs::path dir = fs::temp_directory_path() / "varnel-bench-spin";
  // Leftovers of an earlier run go first, so an old pan or pan.out cannot be taken for this run's.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(VARNEL_BENCH_SOURCE_DIR) / "tests/model/pipeline.pml",
                dir / "pipeline.pml");
  const std::string defines =
      "-DNPUT=2 -DNM1=2 -DNM2=2 -DNM3=2 -DNM4=2 -DNGET=2 -DPAUSES=0";
  // The steps are chained with &&, so a failure of spin or gcc gives a nonzero status and RunSpin
  // returns with ran false. SAFETY leaves out the liveness checks and COLLAPSE compresses the
  // stored states.
  const std::string build = "cd '" + dir.string() + "' && spin -a " +
                            defines +
                            " pipeline.pml >/dev/null 2>&1 && gcc -O2 -w "
                            "-DSAFETY -DCOLLAPSE -o pan pan.c";
  if (std::system(build.c_str()) != 0) return r;
  // The clock starts after the build, so seconds covers only the search and not the generating and
  // compiling of pan.
  const auto t0 = Clock::now();
  // The -m option raises the depth limit of pan's search. Its output goes to a file that is parsed
  // below.
  const std::string run =
      "cd '" + dir.string() + "' && ./pan -m2000000 >pan.out 2>&1";
  const int status = std::system(run.c_str());
  r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::ifstream in(dir / "pan.out");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string out = ss.str();
  std::smatch m;
  // The count stays text because it is only printed, and pan may write it in exponent form such as
  // 1.5e+06, which the character class allows for.
  if (std::regex_search(out, m, std::regex(R"(([0-9.e+]+) states, stored)"))) {
    r.states = m[1];
  }
  if (std::regex_search(out, m,
                        std::regex(R"(([0-9.]+)\s+total actual memory usage)"))) {
    r.megabytes = std::stod(m[1]);
  }
  r.clean = out.find("errors: 0") != std::string::npos;
  r.ran = status == 0;
  fs::remove_all(dir);
  return r;
}

// Builds the standard protocol with the same thread count in all six stages and the same capacity
// in all four buffers, then searches it within the time bound. The verdict's exhaustive flag must
// be read along with its problem: without it, finding no problem says nothing about the states not
// reached.
check::Verdict Exhaustive(int threads, int capacity, double seconds) {
  check::SearchBounds bounds;
  bounds.seconds = seconds;
  return check::SearchExhaustively(
      check::BuildModel(StandardProtocol(),
                        {threads, threads, threads, threads, threads, threads},
                        {capacity, capacity, capacity, capacity}),
      bounds);
}

// Bytes the checker's store of states keeps, from the peak resident size
// before and after (the store is the only large thing it makes).
double PeakMegabytes() {
  // Linux gives ru_maxrss in KiB, hence the division. It is a high-water mark of the whole process
  // and never falls, so only a rise between two readings means anything.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

}  // namespace

void RunCheckBench(const Options& o) {
  // 1. Against spin, the same configuration and verdict.
  const double before = PeakMegabytes();
  // This has to run between the two peak readings and before the larger searches below, which
  // could raise the mark themselves.
  const check::Verdict v = Exhaustive(2, 1, 60);
  // The floor keeps the figure above zero when the search does not move the peak at all.
  const double checkerMb = std::max(0.1, PeakMegabytes() - before);
  PrintInfo("check.standard_2x_cap1.checker",
            Fixed(v.seconds * 1000, 2) + " ms, " + std::to_string(v.states) +
                " states, " + (v.exhaustive && v.problem.kind ==
                                                    check::ProblemKind::kNone
                                   ? "no problem"
                                   : "PROBLEM"),
            "two threads a stage, capacities 1, pauses 0");
  if (o.quick) {
    PrintInfo("check.vs_spin", "skipped", "--quick: spin takes about a minute");
  } else {
    const SpinRun s = RunSpin();
    if (!s.ran) {
      PrintInfo("check.vs_spin", "spin did not run", "is spin installed?");
    } else {
      PrintInfo("check.standard_2x_cap1.spin",
                Fixed(s.seconds, 1) + " s, " + s.states + " states, " +
                    Fixed(s.megabytes, 0) + " MB, " +
                    (s.clean ? "no error" : "ERRORS"),
                "tests/model/pipeline.pml, -DSAFETY -DCOLLAPSE");
      // The lower bound on the checker's time avoids a division by zero. With 30 s for spin and
      // 0.25 s for the checker the ratio is 120, above the goal of 60.
      PrintAtLeast("check.speed_vs_spin", s.seconds / std::max(v.seconds, 1e-6),
                   60, "x", 0);
      // A memory line that was not found leaves megabytes at 0, and the floor of 1 keeps the
      // division defined. For example, 6 MB against 120 MB gives 0.05, within the goal of 0.1.
      PrintAtMost("check.memory_vs_spin", checkerMb / std::max(s.megabytes, 1.0),
                  0.1, "", 4);
    }
  }

  // 2. The largest configuration checked exhaustively within ten seconds.
  struct Size {
    int threads;
    int capacity;
  };
  // The order matters: the loop stops at the first size that does not finish, and largest names
  // the last one that did.
  const Size sizes[] = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 3}, {2, 5}};
  std::string largest = "none";
  bool goalReached = false;
  for (const Size& size : sizes) {
    // A quick run ends before capacity 4, yet still tries two threads with capacity 3, so the goal
    // can be met there too.
    if (o.quick && size.capacity > 3) break;
    const check::Verdict e = Exhaustive(size.threads, size.capacity, 10);
    PrintInfo("check.exhaustive_" + std::to_string(size.threads) + "x_cap" +
                  std::to_string(size.capacity),
              e.exhaustive ? Fixed(e.seconds, 2) + " s, " +
                                 std::to_string(e.states) + " states"
                           : "not within 10 s (" + std::to_string(e.states) +
                                 " states)",
              "one processor");
    if (!e.exhaustive) break;
    largest = std::to_string(size.threads) + " threads a stage, capacities " +
              std::to_string(size.capacity);
    goalReached = goalReached || (size.threads >= 2 && size.capacity >= 3);
  }
  PrintInfo("check.largest_exhaustive_in_10s", largest,
            goalReached ? "goal: two threads a stage, capacities 3 (met)"
                        : "goal: two threads a stage, capacities 3 (MISSED)");
  // PrintInfo is given the goal here only as text, so the miss is added to the count by hand.
  if (!goalReached) AddMissedGoals(1);

  // 3. The default configuration with Put's waits swapped: time until the
  // random search finds the deadlock, median of 20 seeds.
  Protocol swapped = StandardProtocol();
  // Lock now comes before the wait for a free slot. A Put worker that finds Buffer1 full then
  // waits while holding the lock that a worker must take to remove an item, so neither can go on.
  swapped.stage(StageId::Put).operations = {
      {OperationKind::kLock, BufferId::Buffer1},
      {OperationKind::kWaitFree, BufferId::Buffer1},
      {OperationKind::kTransfer, BufferId::Buffer1},
      {OperationKind::kUnlock, BufferId::Buffer1},
      {OperationKind::kSignalFilled, BufferId::Buffer1}};
  const check::Model model =
      check::BuildModel(swapped, {2, 2, 2, 2, 2, 2}, {10, 10, 10, 10});
  std::vector<double> times;
  int found = 0;
  // Fixed seeds 1 to 20 make the searches use the same seeds on every run.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    check::SearchBounds bounds;
    bounds.seconds = 10;
    const check::Verdict r = check::SearchRandomly(model, seed, bounds);
    // The time is kept whether or not a deadlock turned up, so the median covers all 20 seeds.
    times.push_back(r.seconds);
    found += r.problem.kind == check::ProblemKind::kDeadlock;
  }
  PrintInfo("check.swapped_put_found", std::to_string(found) + " of 20 seeds",
            "default configuration, random search");
  PrintAtMost("check.swapped_put_median_s", Percentile(times, 50), 2.0, "s",
              4);
}

}  // namespace varnel::bench
