/*
 * Turns the command line into an Options value in one pass, matching each argument against a flag
 * or a --name= prefix. A repeated value option overwrites the earlier one, while repeated --only
 * lists add up. An unmatched argument throws, as does a number that std::stod or std::stoi cannot
 * read.
 */
#include "bench_options.h"

#include <sstream>
#include <stdexcept>
#include <string_view>

namespace varnel::bench {

const char kUsage[] =
    "usage: varnel_bench [--quick] [--soak-minutes=N] [--only=NAME,...]\n"
    "  --quick           shorter runs (about a minute in all)\n"
    "  --soak-minutes=N  length of the memory soak (default 1; 10 for the\n"
    "                    full soak)\n"
    "  --only=NAMES      run only these: throughput, overhead, check, view, "
    "command,\n"
    "                    inspector, fastforward, longitem, actions, cost,\n"
    "                    startup\n"
    "  --busy-threads=N  keep N threads busy during the benchmarks\n"
    "                    (their goals are then those of a loaded machine)\n";

Options ParseOptions(int argc, char** argv) {
  Options o;
  o.self = argc > 0 ? argv[0] : "varnel_bench";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Cuts off the prefix that starts_with has just matched, so --soak-minutes=10 yields 10.
    auto value = [&](std::string_view prefix) {
      return std::string(arg.substr(prefix.size()));
    };
    if (arg == "--quick") {
      o.quick = true;
    } else if (arg.starts_with("--soak-minutes=")) {
      o.soakMinutes = std::stod(value("--soak-minutes="));
    } else if (arg.starts_with("--only=")) {
      std::istringstream names(value("--only="));
      // Empty names are dropped: a,,b selects a and b, and a bare --only= adds nothing, which by
      // itself still selects everything.
      for (std::string n; std::getline(names, n, ',');)
        if (!n.empty()) o.only.insert(n);
    } else if (arg.starts_with("--busy-threads=")) {
      o.busyThreads = std::stoi(value("--busy-threads="));
    } else if (arg.starts_with("--child=")) {
      o.child = value("--child=");
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else {
      throw std::invalid_argument("unknown option " + std::string(arg));
    }
  }
  return o;
}

}  // namespace varnel::bench
