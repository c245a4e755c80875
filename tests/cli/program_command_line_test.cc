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

// Starts the built program as a child process, captures its two output streams in temporary files
// and compares them and the exit status with literal expectations. RunProgram is the path of every
// test that starts the program: it prepares the files, arguments and environment, spawns, polls
// for the end and reads the files back into a Ran. The later tests first write run files into the
// temporary directory and hand their paths to the check subcommand. One of them passes the
// counterexample written by a first run to a second run.
extern char** environ;

namespace {

// status keeps -1 when the program could not be spawned; the tests expect 0 to 3, so their own
// comparison then fails as well.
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
    // The "=" belongs to each prefix, so only these exact names are dropped;
    // QT_QPA_PLATFORM_PLUGIN_PATH, for one, is passed on.
    if (var.starts_with("DISPLAY=") || var.starts_with("WAYLAND_DISPLAY=") ||
        var.starts_with("QT_QPA_PLATFORM="))
      continue;
    env.push_back(var);
  }
  return env;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's comparison and not here.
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
  // mkstemp replaces the XXXXXX in place, so out_path holds the real name afterwards and tests
  // running side by side do not share a file.
  const int out_fd = mkstemp(out_path.data());
  const int err_fd = mkstemp(err_path.data());
  EXPECT_GE(out_fd, 0);
  EXPECT_GE(err_fd, 0);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // With a stdout_path the temporary file stays empty, so Ran::out is "" whatever the program
  // tried to print.
  if (stdout_path)
    posix_spawn_file_actions_addopen(&files, 1, stdout_path, O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&files, out_fd, 1);
  posix_spawn_file_actions_adddup2(&files, err_fd, 2);
  // Standard input is empty, so a program that reads it meets the end of the file and does not
  // wait for a terminal.
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);

  std::string program = VARNEL_PROGRAM;
  std::vector<char*> argv{program.data()};
  // posix_spawn takes writable char pointers, hence the copies. argv and envp point into program,
  // arg_copies and env, so none of these may change or go away before the spawn.
  std::vector<std::string> arg_copies = args;
  for (std::string& a : arg_copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = EnvironmentWithoutDisplay();
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  Ran ran;
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not search PATH, so VARNEL_PROGRAM has to
  // be a usable path.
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
    // WNOHANG makes waitpid answer 0 while the child still runs; any other answer ends the loop.
    while ((done = waitpid(pid, &wstatus, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
      ADD_FAILURE() << "the program did not end within 20 s";
      kill(pid, SIGKILL);
      // Waiting again after the kill reaps the child and fills wstatus, so the status becomes -9,
      // for SIGKILL.
      waitpid(pid, &wstatus, 0);
    }
    // An exit with 2 gives 2 and a death by signal 11 gives -11, so a crash cannot pass for an
    // exit status.
    ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
  }
  close(out_fd);
  close(err_fd);
  // Read by path only once the child has ended, so the text is complete.
  ran.out = ReadFile(out_path);
  ran.err = ReadFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return ran;
}

// what selects the wording: "未知选项" for an unknown option, "多余的参数" for an argument too many.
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
  // The line above follows the version constant; this one pins the text itself.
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
  // Only the first refused argument is named; its value "offscreen" is not mentioned.
  EXPECT_EQ(ran.err, Refused("未知选项", "-platform"));
}

TEST(ProgramCommandLineTest, ExtraArgumentIsRefusedWithTwo) {
  const Ran ran = RunProgram({"--version", "extra"});
  EXPECT_EQ(ran.status, 2);
  // The valid --version in front prints nothing: one refused argument stops the whole command
  // line.
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, Refused("多余的参数", "extra"));
}

TEST(ProgramCommandLineTest, UnwritableOutputEndsWithOne) {
  // Each write to /dev/full fails for lack of space, so the usage cannot be delivered. The status
  // is 1, apart from the 2 of a refused command line.
  const Ran ran = RunProgram({"--help"}, "/dev/full");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "varnel：无法写入标准输出\n");
}

}  // namespace

namespace {

// "varnel check" on run files written here: one line or one JSON object,
// the status of the verdict, and a counterexample the program reads back.
std::string WriteRunFile(const std::string& name, const std::string& body) {
  const std::string path = testing::TempDir() + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is handed on.
  std::ofstream(path, std::ios::binary) << body;
  return path;
}

// threads is a JSON array of six numbers and caps one of four. protocol is the inside of an
// object, without its braces, so "" gives an empty object.
std::string RunFile(const std::string& threads, const std::string& caps,
                    const std::string& protocol) {
  return R"j({"format": "varnel-run", "version": 2, "config": {"threads": )j" +
         threads + R"j(, "pausesMs": [0, 0, 0, 0, 0, 0], "capacities": )j" +
         caps + R"j(, "input": "random"}, "protocol": {)j" + protocol +
         R"j(}, "commands": []})j";
}

// Takes the lock before waiting for an empty place. With capacity 1, a Put that finds Buffer1 full
// keeps the lock that Move1 needs to empty it, and neither can go on.
const std::string kSwappedPut =
    R"j("Put": ["lock(Buffer1)", "P(Buffer1.emptySlots)", "transfer", )j"
    R"j("unlock(Buffer1)", "V(Buffer1.fullSlots)"])j";

// Status 0 stands for a full search that found nothing, 1 for a problem found and 3 for a search
// that ran out of time.
TEST(ProgramCheckTest, StatusAndLineForEachVerdict) {
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    std::string file;
    int status;
    std::string out;
  } cases[] = {
      {"clean.json", {},
       RunFile("[2, 2, 2, 2, 2, 2]", "[1, 1, 1, 1]", ""), 0,
       "已检查全部 414 个状态：不会死锁，没有竞争，没有被拒绝的释放。\n"},
      {"deadlock.json", {},
       RunFile("[1, 1, 1, 1, 1, 1]", "[1, 1, 1, 1]", kSwappedPut), 1,
       "找到死锁（第 6 步）：Put #1 持有 Buffer1 的锁，等待 Buffer1 "
       "的空位；Move1 #1 等待 Buffer1 的锁：互相等待，永远不会继续。\n"},
      // Ten places a buffer, two threads a stage: too many states for a
      // second, and the standard protocol has nothing to find.
      {"large.json", {"--seconds", "1"},
       RunFile("[2, 2, 2, 2, 2, 2]", "[10, 10, 10, 10]", ""), 3, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(WriteRunFile(c.name, c.file));
    const Ran ran = RunProgram(args);
    EXPECT_EQ(ran.status, c.status) << c.name << ran.err;
    // An empty expected text is not compared; the case cut off by time is checked by its opening
    // words below.
    if (!c.out.empty()) EXPECT_EQ(ran.out, c.out) << c.name;
    if (c.status == 3) {
      EXPECT_EQ(ran.out.rfind("未能穷尽", 0), 0u) << ran.out;
    }
  }
}

TEST(ProgramCheckTest, JsonAndCounterexample) {
  const std::string file = WriteRunFile(
      "swapped.json",
      RunFile("[1, 1, 1, 1, 1, 1]", "[1, 1, 1, 1]", kSwappedPut));
  const std::string out = testing::TempDir() + "counterexample.json";
  // Removes the file of an earlier run, so what is read back below was written by this one.
  std::remove(out.c_str());
  const Ran ran = RunProgram({"check", "--json", "--counterexample", out, file});
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_EQ(ran.out.rfind("{", 0), 0u);
  for (const char* field :
       {R"j("verdict":"problem")j", R"j("problem":"deadlock")j",
        R"j("exhaustive":true)j", R"j("scheduleLength":6)j",
        R"j("objects":["Buffer1.emptySlots","Buffer1.lock")j"}) {
    // These fields are matched without a space after the colon, while the counterexample file
    // below is matched with one, so the spacing of both outputs is part of the check.
    EXPECT_NE(ran.out.find(field), std::string::npos) << field << ran.out;
  }
  const std::string cx = ReadFile(out);
  EXPECT_NE(cx.find(R"j("schedule": [)j"), std::string::npos) << cx;
  EXPECT_NE(cx.find(R"j("Move1 #1")j"), std::string::npos) << cx;
  // The counterexample is a run file the checker reads back: same verdict.
  const Ran again = RunProgram({"check", out});
  // Replaying the file must find the problem again; a file the checker refused would end with 2.
  EXPECT_EQ(again.status, 1) << again.err;
}

// Covers a missing file name, a zero and an absent time limit, an unknown option, two files, a
// file that does not exist and one of another format.
TEST(ProgramCheckTest, BadFilesAndUsageAreRefusedWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"check"},
      {"check", "--seconds", "0", "x.json"},
      {"check", "--seconds"},
      {"check", "--bogus", "x.json"},
      {"check", "a.json", "b.json"},
      {"check", testing::TempDir() + "no-such-file.json"},
      {"check", WriteRunFile("bad.json", "{\"format\": \"other\"}")},
  };
  for (const auto& args : cases) {
    const Ran ran = RunProgram(args);
    EXPECT_EQ(ran.status, 2) << args.back();
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind("varnel check：", 0), 0u) << ran.err;
  }
  const Ran help = RunProgram({"check", "--help"});
  // Asking for help is no error: it ends with 0 and its text goes to standard output.
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("用法：varnel check 文件", 0), 0u) << help.out;
}

}  // namespace
