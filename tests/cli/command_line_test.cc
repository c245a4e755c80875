// The command line as a table: argument vectors and what the program does
// with them (open the window, or print, to which stream, with which status).

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "strings.h"

namespace varnel::ui {
namespace {

// Feeds argument vectors to ReadCommandLine and compares the outcome it returns: whether to open
// the window, the text for each stream and the status. The expected texts are built once from
// shared pieces, so a table row only states which argument gets named and in which wording.
// Separate tests spell out the version text, spot-check the usage and go through the argc/argv
// form, which has to drop the program name first. No process is started; the outcome is examined
// as a plain value.
const std::string kUsage =
    "用法：varnel [选项]\n"
    "进程同步演示：生产者、搬运者与消费者线程经由四个有界缓冲区传递数据。\n"
    "不带选项时打开主窗口。\n"
    "“varnel check 文件”检查运行文件所有可能的调度（见 varnel check --help）。\n"
    "\n"
    "选项：\n"
    "  --help       显示此帮助并退出\n"
    "  --version    显示版本信息并退出\n";

// Follows the version constant, while VersionIsTheAppVersion spells the text out, so a new version
// number means editing that literal too.
const std::string kVersion = std::string("Varnel ") + res::kAppVersion + "\n";

// Expected for an argument that starts with a dash and is not one of the two options, a bare "-"
// or "--" included.
std::string Unknown(const std::string& arg) {
  return "varnel：未知选项“" + arg + "”\n请用“varnel --help”查看用法。\n";
}

// Expected for an argument without a leading dash, and for a valid option that comes second:
// {"--help", "--version"} names "--version".
std::string Extra(const std::string& arg) {
  return "varnel：多余的参数“" + arg + "”\n请用“varnel --help”查看用法。\n";
}

struct Row {
  std::vector<std::string> args;
  bool open_window;
  std::string out;
  std::string err;
  int status;
};

// The rows copy kUsage and kVersion during static initialization, so both must stay defined above
// the table.
const Row kTable[] = {
    // Nothing: the window.
    {{}, true, "", "", 0},
    // The two options.
    {{"--help"}, false, kUsage, "", 0},
    {{"--version"}, false, kVersion, "", 0},
    // Other options, near misses and Qt's own among them.
    {{"--bogus"}, false, "", Unknown("--bogus"), 2},
    {{"--foo"}, false, "", Unknown("--foo"), 2},
    {{"-h"}, false, "", Unknown("-h"), 2},
    {{"-v"}, false, "", Unknown("-v"), 2},
    {{"-help"}, false, "", Unknown("-help"), 2},
    {{"--HELP"}, false, "", Unknown("--HELP"), 2},
    {{"--hel"}, false, "", Unknown("--hel"), 2},
    {{"--versions"}, false, "", Unknown("--versions"), 2},
    {{"--help=yes"}, false, "", Unknown("--help=yes"), 2},
    {{"-"}, false, "", Unknown("-"), 2},
    {{"--"}, false, "", Unknown("--"), 2},
    {{"-platform", "offscreen"}, false, "", Unknown("-platform"), 2},
    {{"--platform=offscreen"}, false, "", Unknown("--platform=offscreen"), 2},
    {{"-style", "fusion"}, false, "", Unknown("-style"), 2},
    {{"-reverse"}, false, "", Unknown("-reverse"), 2},
    // Arguments that are no option.
    {{"foo"}, false, "", Extra("foo"), 2},
    {{""}, false, "", Extra(""), 2},
    {{"help"}, false, "", Extra("help"), 2},
    {{"data.txt"}, false, "", Extra("data.txt"), 2},
    // More than one argument: the first that does not belong is named.
    {{"--help", "--version"}, false, "", Extra("--version"), 2},
    {{"--version", "--help"}, false, "", Extra("--help"), 2},
    {{"--help", "--help"}, false, "", Extra("--help"), 2},
    {{"--version", "x"}, false, "", Extra("x"), 2},
    {{"--help", "--bogus"}, false, "", Unknown("--bogus"), 2},
    {{"--bogus", "--help"}, false, "", Unknown("--bogus"), 2},
    {{"foo", "--help"}, false, "", Extra("foo"), 2},
    {{"foo", "--bogus"}, false, "", Extra("foo"), 2},
};

// The quotes keep an empty argument visible: {""} shows as varnel '' and {} as plain varnel.
std::string Show(const std::vector<std::string>& args) {
  std::string s = "varnel";
  for (const std::string& a : args) s += " '" + a + "'";
  return s;
}

TEST(CommandLineTest, TableOfArgumentVectors) {
  for (const Row& row : kTable) {
    // The checks below carry on after a mismatch, so the trace is what tells which row failed.
    SCOPED_TRACE(Show(row.args));
    const CommandLineOutcome o = ReadCommandLine(row.args);
    EXPECT_EQ(o.open_window, row.open_window);
    EXPECT_EQ(o.out, row.out);
    EXPECT_EQ(o.err, row.err);
    EXPECT_EQ(o.status, row.status);
  }
}

TEST(CommandLineTest, VersionIsTheAppVersion) {
  EXPECT_EQ(ReadCommandLine({"--version"}).out, "Varnel 1.0.0.1\n");
}

TEST(CommandLineTest, UsageNamesBothOptions) {
  const std::string out = ReadCommandLine({"--help"}).out;
  // rfind with position 0 matches only at the very start of the text.
  EXPECT_EQ(out.rfind("用法：varnel [选项]\n", 0), 0u);
  EXPECT_NE(out.find("  --help "), std::string::npos);
  EXPECT_NE(out.find("  --version "), std::string::npos);
}

TEST(CommandLineTest, ArgcArgvSkipsTheProgramName) {
  {
    const char* argv[] = {"/usr/bin/varnel", nullptr};
    EXPECT_TRUE(ReadCommandLine(1, argv).open_window);
  }
  {
    const char* argv[] = {"/usr/bin/varnel", "--version", nullptr};
    const CommandLineOutcome o = ReadCommandLine(2, argv);
    EXPECT_FALSE(o.open_window);
    EXPECT_EQ(o.out, kVersion);
    EXPECT_EQ(o.status, 0);
  }
  {
    // The program name itself is never read as an argument.
    const char* argv[] = {"--help", nullptr};
    // Were argv[0] read, "--help" would give the usage and open_window would be false.
    EXPECT_TRUE(ReadCommandLine(1, argv).open_window);
  }
  {
    const char* argv[] = {"varnel", "--bogus", nullptr};
    const CommandLineOutcome o = ReadCommandLine(2, argv);
    EXPECT_EQ(o.err, Unknown("--bogus"));
    // The table expects 2 for the same argument, which ties kUsageStatus to that number.
    EXPECT_EQ(o.status, kUsageStatus);
  }
  {
    // A program started with no arguments at all.
    const char* argv[] = {nullptr};
    // With argc 0 there is no name to skip, so the argument count must not become 0 - 1.
    EXPECT_TRUE(ReadCommandLine(0, argv).open_window);
  }
}

}  // namespace
}  // namespace varnel::ui
