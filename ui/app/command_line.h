#pragma once

// The program's command line. Read before anything of Qt is made, so that
// --help and --version work without a display: either the window opens, or
// the program prints and ends with a status.
//
//   varnel             opens the window
//   varnel --help      prints the usage (in Chinese) and ends with 0
//   varnel --version   prints "Varnel <version>" and ends with 0
//   varnel check ...   checks a run file's schedules (check_command.h)
//
// Any other command line is refused with a short message on stderr and
// status 2: another option (Qt's own, such as -platform or -style, too; the
// platform is chosen through the environment, QT_QPA_PLATFORM and DISPLAY),
// a second argument ("varnel --help --version") or any other argument. The
// message names the first argument that does not belong.

#include <string>
#include <vector>

namespace varnel::ui {

// The exit status of a refused command line.
inline constexpr int kUsageStatus = 2;

struct CommandLineOutcome {
  // Open the window; the other fields are empty then.
  bool open_window = false;
  // Run "varnel check" with these arguments (those after "check").
  bool check = false;
  std::vector<std::string> checkArgs;
  // Otherwise: what to write to stdout and to stderr, and the exit status.
  std::string out;
  std::string err;
  int status = 0;
};

// args: the arguments after the program name.
CommandLineOutcome ReadCommandLine(const std::vector<std::string>& args);

// The same for main's argc/argv (argv[0] is the program name and is not
// read; argc may be 0).
CommandLineOutcome ReadCommandLine(int argc, const char* const* argv);

}  // namespace varnel::ui
