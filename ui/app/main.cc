// Varnel: the program. Shows the main window and ends when it closes; with
// --help or --version it prints instead and ends at once (command_line.h).

#include <cstdio>

#include "app/application.h"
#include "app/check_command.h"
#include "app/command_line.h"

namespace {

// Writes text to a stream; false if it could not be written whole.
bool WriteAll(const std::string& text, std::FILE* stream) {
  if (!text.empty() &&
      std::fwrite(text.data(), 1, text.size(), stream) != text.size())
    return false;
  return std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application object: printing needs no display.
  const varnel::ui::CommandLineOutcome what =
      varnel::ui::ReadCommandLine(argc, argv);
  if (what.check) {
    const varnel::ui::CheckCommandRead read =
        varnel::ui::ReadCheckCommand(what.checkArgs);
    if (!read.command) {
      WriteAll("varnel check：" + read.error + "\n" +
                   "请用“varnel check --help”查看用法。\n",
               stderr);
      return varnel::ui::kCheckBadInput;
    }
    const varnel::ui::CheckOutcome done =
        varnel::ui::RunCheckCommand(*read.command);
    if (!WriteAll(done.out, stdout)) {
      std::fputs("varnel：无法写入标准输出\n", stderr);
      return varnel::ui::kCheckBadInput;
    }
    WriteAll(done.err, stderr);
    return done.status;
  }
  if (!what.open_window) {
    const bool out_ok = WriteAll(what.out, stdout);
    WriteAll(what.err, stderr);
    if (!out_ok) {
      // "varnel --help > /dev/full": the text did not arrive.
      std::fputs("varnel：无法写入标准输出\n", stderr);
      return 1;
    }
    return what.status;
  }

  // Qt sees the program name only: nothing else on the command line reaches
  // it (its own options were refused above).
  static char fallback_name[] = "varnel";
  int qt_argc = 1;
  char* qt_argv[] = {argc > 0 && argv[0] ? argv[0] : fallback_name, nullptr};
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(qt_argc, qt_argv);
  app.ShowMainWindow();
  return 0;
}
