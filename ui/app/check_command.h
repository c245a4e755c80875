#pragma once

// "varnel check FILE": every schedule of a run file's configuration and
// protocol checked without a display, for teachers and scripts.
//
//   varnel check FILE [--seconds N] [--json] [--counterexample OUT]
//
// Prints the verdict in one line (or, with --json, one JSON object) and
// ends with 0 when an exhaustive search found no problem, 1 when it found
// one, 3 when the search could not be exhaustive and found nothing, and 2
// for a bad file or command line (the reason on stderr). --counterexample
// writes the schedule found as a run file the program loads and replays.

#include <optional>
#include <string>
#include <vector>

namespace varnel::ui {

inline constexpr int kCheckClean = 0;
inline constexpr int kCheckProblem = 1;
inline constexpr int kCheckBadInput = 2;
inline constexpr int kCheckNotExhaustive = 3;

struct CheckCommand {
  std::string file;
  std::optional<std::string> counterexample;
  double seconds = 10;
  bool json = false;
  bool help = false;
};

// The command from the arguments after "check"; the reason when they are
// not one.
struct CheckCommandRead {
  std::optional<CheckCommand> command;
  std::string error;
};
CheckCommandRead ReadCheckCommand(const std::vector<std::string>& args);

// The usage of "varnel check", as --help prints it.
const char* CheckUsage();

struct CheckOutcome {
  std::string out;
  std::string err;
  int status = kCheckBadInput;
};
CheckOutcome RunCheckCommand(const CheckCommand& command);

}  // namespace varnel::ui
