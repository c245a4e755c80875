// The built program run with --help, --version and refused arguments in an
// environment without a display (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM): it prints, never opens a window, and ends with the
// status of the command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "strings.h"

extern char** environ;

namespace {

struct Ran {
  int status = -1;  // exit status; -signal when it died of a signal
  std::string out;
  std::string err;
};

// The environment of the tests without anything that names a display.
std::vector<std::string> EnvironmentWithoutDisplay() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    if (var.starts_with("DISPLAY=") || var.starts_with("WAYLAND_DISPLAY=") ||
        var.starts_with("QT_QPA_PLATFORM="))
      continue;
    env.push_back(var);
  }
  return env;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with args; its stdout goes to stdout_path when given
// (otherwise to a file that is read back), its stderr to a file.
Ran RunProgram(const std::vector<std::string>& args,
               const char* stdout_path = nullptr) {
  const std::string dir = testing::TempDir();
  std::string out_path = dir + "varnel_cli_out_XXXXXX";
  std::string err_path = dir + "varnel_cli_err_XXXXXX";
  const int out_fd = mkstemp(out_path.data());
  const int err_fd = mkstemp(err_path.data());
  EXPECT_GE(out_fd, 0);
  EXPECT_GE(err_fd, 0);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (stdout_path)
    posix_spawn_file_actions_addopen(&files, 1, stdout_path, O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&files, out_fd, 1);
  posix_spawn_file_actions_adddup2(&files, err_fd, 2);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);

  std::string program = VARNEL_PROGRAM;
  std::vector<char*> argv{program.data()};
  std::vector<std::string> arg_copies = args;
  for (std::string& a : arg_copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = EnvironmentWithoutDisplay();
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  Ran ran;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr,
                                  argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(spawned, 0) << std::strerror(spawned);
  if (spawned == 0) {
    // It ends at once; one that is still there after kLimit has opened a
    // window (or hangs) and is ended here.
    constexpr auto kLimit = std::chrono::seconds(20);
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    int wstatus = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &wstatus, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      ADD_FAILURE() << "the program did not end within 20 s";
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
    }
    ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
  }
  close(out_fd);
  close(err_fd);
  ran.out = ReadFile(out_path);
  ran.err = ReadFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return ran;
}

std::string Refused(const std::string& what, const std::string& arg) {
  return "varnel：" + what + "“" + arg + "”\n请用“varnel --help”查看用法。\n";
}

TEST(ProgramCommandLineTest, TheEnvironmentNamesNoDisplay) {
  for (const std::string& var : EnvironmentWithoutDisplay()) {
    EXPECT_FALSE(var.starts_with("DISPLAY=")) << var;
    EXPECT_FALSE(var.starts_with("WAYLAND_DISPLAY=")) << var;
    EXPECT_FALSE(var.starts_with("QT_QPA_PLATFORM=")) << var;
  }
}

TEST(ProgramCommandLineTest, HelpPrintsTheUsageAndEndsWithZero) {
  const Ran ran = RunProgram({"--help"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out.rfind("用法：varnel [选项]\n", 0), 0u) << ran.out;
  EXPECT_NE(ran.out.find("  --help "), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("  --version "), std::string::npos) << ran.out;
  EXPECT_EQ(ran.err, "");
}

TEST(ProgramCommandLineTest, VersionPrintsTheVersionAndEndsWithZero) {
  const Ran ran = RunProgram({"--version"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, std::string("Varnel ") + varnel::res::kAppVersion + "\n");
  EXPECT_EQ(ran.out, "Varnel 1.0.0.1\n");
  EXPECT_EQ(ran.err, "");
}

TEST(ProgramCommandLineTest, UnknownOptionIsRefusedWithTwo) {
  const Ran ran = RunProgram({"--bogus"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, Refused("未知选项", "--bogus"));
}

TEST(ProgramCommandLineTest, QtOptionsAreRefusedToo) {
  const Ran ran = RunProgram({"-platform", "offscreen"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, Refused("未知选项", "-platform"));
}

TEST(ProgramCommandLineTest, ExtraArgumentIsRefusedWithTwo) {
  const Ran ran = RunProgram({"--version", "extra"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, Refused("多余的参数", "extra"));
}

TEST(ProgramCommandLineTest, UnwritableOutputEndsWithOne) {
  const Ran ran = RunProgram({"--help"}, "/dev/full");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "varnel：无法写入标准输出\n");
}

}  // namespace
