/*
 * Sorts the command line into one of four outcomes: run "check", open the window, print a text, or
 * refuse with kUsageStatus. The argc/argv overload only collects the strings for the vector
 * overload, which decides. "check" counts only as the first argument, and what follows it is
 * passed on unread.
 */
#include "app/command_line.h"

#include <cstddef>

#include "strings.h"

namespace varnel::ui {

namespace {

constexpr const char* kUsage =
    "用法：varnel [选项]\n"
    "进程同步演示：生产者、搬运者与消费者线程经由四个有界缓冲区传递数据。\n"
    "不带选项时打开主窗口。\n"
    "“varnel check 文件”检查运行文件所有可能的调度（见 varnel check --help）。\n"
    "\n"
    "选项：\n"
    "  --help       显示此帮助并退出\n"
    "  --version    显示版本信息并退出\n";

constexpr const char* kHint = "请用“varnel --help”查看用法。\n";

CommandLineOutcome Print(std::string out) {
  CommandLineOutcome o;
  o.out = std::move(out);
  o.status = 0;
  return o;
}

CommandLineOutcome Refuse(const std::string& what, const std::string& arg) {
  CommandLineOutcome o;
  o.err = "varnel：" + what + "“" + arg + "”\n" + kHint;
  o.status = kUsageStatus;
  return o;
}

}  // namespace

CommandLineOutcome ReadCommandLine(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "check") {
    CommandLineOutcome check;
    check.check = true;
    check.checkArgs.assign(args.begin() + 1, args.end());
    return check;
  }
  // The first argument that does not belong is refused: an option other
  // than the two, or any argument after the first.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool known = arg == "--help" || arg == "--version";
    // An empty argument has no first character to test and falls through to the next line.
    if (!known && !arg.empty() && arg[0] == '-') return Refuse("未知选项", arg);
    if (!known || i > 0) return Refuse("多余的参数", arg);
  }
  // After the loop, args is either empty or exactly one of the two known options.
  if (args.empty()) {
    CommandLineOutcome run;
    run.open_window = true;
    return run;
  }
  if (args[0] == "--help") return Print(kUsage);
  return Print(std::string("Varnel ") + res::kAppVersion + "\n");
}

CommandLineOutcome ReadCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // A null entry becomes an empty argument, since a std::string cannot be built from null.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return ReadCommandLine(args);
}

}  // namespace varnel::ui
