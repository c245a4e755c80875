// Input files a user may pick, good and bad, each read by a Put worker in a
// run: the items that reach Buffer1 and where the read position stands after
// each. No case may crash, and no line that the file holds may go missing:
// what cannot be read becomes an empty item and leaves the read position
// where it was, so the line is read once it can be.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "control_ids.h"
#include "line_reader.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "run_control.h"
#include "run_dialogs.h"
#include "special_files.h"
#include "stress_setup.h"
#include "stress_view.h"
#include "text_decoding.h"
#include "view_binding.h"

namespace varnel::stress {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::int64_t kFiftyMegabytes = 50ll * 1024 * 1024;

// Paths are UTF-8 text, as the program keeps them, on every system.
void WriteFile(const std::string& path, const std::string& bytes,
               std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(fs::u8path(path), std::ios::binary | mode);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// The input-source dialog answered with "file" and a path; the settings give
// Put `putThreads` threads. Without `drain` every other stage has none, so
// Buffer1 keeps every item in the order it was placed; with it Move1, Move3
// and Get carry the items away as fast as they come.
class FileDialogs : public RunDialogs {
 public:
  FileDialogs(PipelineState& state, std::string path, int putThreads,
              bool drain)
      : state_(state),
        path_(std::move(path)),
        putThreads_(putThreads),
        drain_(drain) {}
  void ShowInputSource() override {
    state_.inputMode = InputMode::FromFile;
    state_.inputFilePath = path_;
    for (StageState& s : state_.stages) s.threadCount = 0;
    state_.stage(StageId::Put).threadCount = putThreads_;
    if (drain_) {
      for (StageId id : {StageId::Move1, StageId::Move3, StageId::Get})
        state_.stage(id).threadCount = kMaxStageThreads;
    }
    // Pacing between items leaves room to change the file in between.
    state_.stage(StageId::Put).speedMs = 1000;
    for (BufferState& b : state_.buffers) b.capacity = 20;
    state_.startConfirmed = 1;
  }
  void ShowSettings() override {}
  void ShowResults() override {}

 private:
  PipelineState& state_;
  const std::string path_;
  const int putThreads_;
  const bool drain_;
};

// One run of Put workers over the file at `path`.
class FileRun {
 public:
  explicit FileRun(const std::string& path, int putThreads = 1,
                   bool drain = false)
      : view_(state_),
        dialogs_(state_, path, putThreads, drain),
        control_(state_, env_, view_, dialogs_) {
    BindWindowControls(state_);
    view_.SetInCommand(true);
    control_.Start();
    view_.SetInCommand(false);
  }

  // Runs until Buffer1 holds `n` items and every Put worker is pacing before
  // its next one (so the file can be changed between two items).
  bool RunUntilPlaced(int n) {
    return env_.RunUntil(
        [&] {
          if (state_.buffer(BufferId::Buffer1).count < n) return false;
          for (const port::WorkerInfo& w : env_.Inspect().workers)
            if (w.activity != port::Activity::kPacing) return false;
          return true;
        },
        10 * 60 * 1000);
  }
  // Runs until `lines` different non-empty items have entered Buffer1.
  bool RunUntilLinesPlaced(std::size_t lines) {
    return env_.RunUntil(
        [&] { return view_.placedIntoFirst().size() >= lines; },
        10 * 60 * 1000);
  }
  std::vector<std::string> Items() const { return view_.List(kBuffer1List); }
  const std::unordered_map<std::string, int>& placedLines() const {
    return view_.placedIntoFirst();
  }
  std::int64_t pos() const { return state_.fileReadPos; }
  const std::string& violation() const { return view_.violation(); }

 private:
  PipelineState state_;
  StressView view_;
  port::SimEnv env_;
  FileDialogs dialogs_;
  RunControl control_;
};

struct FileCase {
  const char* name;
  // Prepares the file in `dir`; returns the path the user picks.
  std::function<std::string(const std::string& dir)> make;
  std::vector<std::string> items;       // the expected items, in order
  std::vector<std::int64_t> positions;  // fileReadPos after each item
  // Changes the file after item `changeAfter` (1-based; 0: never).
  int changeAfter = 0;
  std::function<void(const std::string& path)> change = nullptr;
};

// For the cases where the file stays as it is.
constexpr int kNoChange = 0;

std::function<std::string(const std::string&)> Bytes(std::string bytes) {
  return [bytes](const std::string& dir) {
    const std::string path = dir + "/input.txt";
    WriteFile(path, bytes);
    return path;
  };
}

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

#if defined(_WIN32)
// The file another program holds during a case, let go at its end.
std::unique_ptr<testing::HeldExclusively> g_held;
#endif

class BadInputFileTest : public ::testing::TestWithParam<FileCase> {};

// Lets go of what a case holds before its folder is removed.
struct ReleaseHeldFiles {
  ~ReleaseHeldFiles() {
#if defined(_WIN32)
    g_held.reset();
#endif
  }
};

TEST_P(BadInputFileTest, GivesTheExpectedItemsAndReadPositions) {
  const FileCase& c = GetParam();
  TempDir dir;
  const ReleaseHeldFiles release;
  const std::string path = c.make(dir.path());
  FileRun run(path);
  std::vector<std::int64_t> positions;
  for (std::size_t k = 1; k <= c.items.size(); ++k) {
    ASSERT_TRUE(run.RunUntilPlaced(static_cast<int>(k))) << "item " << k;
    positions.push_back(run.pos());
    if (static_cast<int>(k) == c.changeAfter) c.change(path);
  }
  EXPECT_EQ(run.Items(), c.items);
  EXPECT_EQ(positions, c.positions);
  EXPECT_EQ(run.violation(), "");
}

const FileCase kCases[] = {
    {"Missing",
     [](const std::string& dir) { return dir + "/no-such-file.txt"; },
     {"", "", ""},
     {0, 0, 0},
     kNoChange,
     nullptr},
    {"NoPathChosen",
     [](const std::string&) { return std::string(); },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ADirectory",
     [](const std::string& dir) { return dir; },
     {"", "", ""},
     {0, 0, 0},
     kNoChange,
     nullptr},
    {"Empty", Bytes(""), {"", ""}, {0, 0}, kNoChange, nullptr},
    {"OnlyBlankLines",
     Bytes("\n\r\n\n"),
     {"", "", "", ""},
     {1, 3, 4, 4},
     kNoChange,
     nullptr},
    {"BinaryWithNulBytes",
     Bytes("a\0b\n\0\nc\0"s),
     {"a\0b"s, "\0"s, "c\0"s, ""},
     {4, 6, 8, 8},
     kNoChange,
     nullptr},
    {"CarriageReturnsOnly",
     Bytes("a\rb\rc\r"),
     {"a\rb\rc\r", ""},
     {6, 6},
     kNoChange,
     nullptr},
    {"MixedLineEnds",
     Bytes("a\r\nb\nc\rd\r\n\r\ne"),
     {"a", "b", "c\rd", "", "e", ""},
     {3, 5, 10, 12, 13, 13},
     kNoChange,
     nullptr},
    {"NoFinalLineEnd",
     Bytes("first\nlast"),
     {"first", "last", ""},
     {6, 10, 10},
     kNoChange,
     nullptr},
    {"GbkThatIsNotUtf8",
     Bytes("\xC4\xE3\xBA\xC3\nUTF-8 \xE4\xBD\xA0\xE5\xA5\xBD\n"),
     {"\xE4\xBD\xA0\xE5\xA5\xBD", "UTF-8 \xE4\xBD\xA0\xE5\xA5\xBD", ""},
     {5, 18, 18},
     kNoChange,
     nullptr},
    // Each byte that neither reading admits shows as U+FFFD; the bytes
    // around it are kept.
    {"NeitherUtf8NorGbk",
     Bytes("a\xFF"
           "b\n\xC4\n\xFE\xFF\n"),
     {"a"s + kReplacement + "b", kReplacement,
      std::string(kReplacement) + kReplacement, ""},
     {4, 6, 9, 9},
     kNoChange,
     nullptr},
    {"TruncatedInsideTheNextLine",
     Bytes("one\ntwo\nthree\nfour\n"),
     {"one", "two", "th", ""},
     {4, 8, 10, 10},
     2,
     [](const std::string& path) { fs::resize_file(path, 10); }},
    // Cut below the read position the file reads as ended.
    {"TruncatedBehindTheReadPosition",
     Bytes("one\ntwo\nthree\nfour\n"),
     {"one", "two", "", ""},
     {4, 8, 8, 8},
     2,
     [](const std::string& path) { fs::resize_file(path, 4); }},
    {"GrownDuringTheRun",
     Bytes("a\n"),
     {"a", "b", "c", ""},
     {2, 4, 6, 6},
     1,
     [](const std::string& path) { WriteFile(path, "b\nc\n", std::ios::app); }},
    // A last line still being written is delivered in two pieces: the file
    // ended after "b" when it was read.
    {"GrownInsideItsLastLine",
     Bytes("a\nb"),
     {"a", "b", "c", ""},
     {2, 3, 5, 5},
     2,
     [](const std::string& path) { WriteFile(path, "c\n", std::ios::app); }},
    {"DeletedDuringTheRun",
     Bytes("a\nb\nc\n"),
     {"a", "", ""},
     {2, 2, 2},
     1,
     [](const std::string& path) { fs::remove(fs::u8path(path)); }},
    // A folder and a name with Chinese characters, as a user's may be.
    {"AFolder",
     [](const std::string& dir) { return dir; },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ChineseName",
     [](const std::string& dir) {
       const std::string path = dir + "/输入 文件.txt";
       WriteFile(path, "甲\nb\n");
       return path;
     },
     {"甲", "b", ""},
     {4, 6, 6},
     kNoChange,
     nullptr},
#if defined(_WIN32)
    // What is not a regular file reads as ended, and opening it never
    // waits: a named pipe nobody writes to, the device names every folder
    // has, a file another program holds for itself.
    {"ANamedPipeWithNoWriter",
     [](const std::string&) {
       static testing::NamedPipe pipe;  // for the whole test program
       return pipe.ok() ? pipe.path() : std::string();
     },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"TheNulDevice",
     [](const std::string&) { return std::string("NUL"); },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"TheConsoleInAFolder",
     [](const std::string& dir) { return dir + "/CON"; },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ASerialPortWithExtension",
     [](const std::string& dir) { return dir + "/COM1.txt"; },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ADeviceByItsPath",
     [](const std::string&) { return std::string("\\\\.\\COM1"); },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"HeldByAnotherProgram",
     [](const std::string& dir) {
       const std::string path = dir + "/held.txt";
       WriteFile(path, "a\nb\n");
       g_held = std::make_unique<testing::HeldExclusively>(path);
       return g_held->ok() ? path : std::string();
     },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    // Checked again at every read: a file replaced by a folder of its name.
    {"ReplacedByAFolder",
     Bytes("a\nb\n"),
     {"a", "", ""},
     {2, 2, 2},
     1,
     [](const std::string& path) {
       fs::remove(fs::u8path(path));
       fs::create_directory(fs::u8path(path));
     }},
#else
    // What is not a regular file reads as ended, and opening it never
    // waits: a FIFO without a writer, endless devices, a socket.
    {"AFifoWithNoWriter",
     [](const std::string& dir) {
       const std::string path = dir + "/fifo";
       return testing::MakeFifo(path) ? path : std::string();
     },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"TheZeroDevice",
     [](const std::string&) { return std::string("/dev/zero"); },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ARandomDevice",
     [](const std::string&) { return std::string("/dev/urandom"); },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    {"ASocket",
     [](const std::string& dir) {
       const std::string path = dir + "/socket";
       return testing::MakeSocket(path) ? path : std::string();
     },
     {"", ""},
     {0, 0},
     kNoChange,
     nullptr},
    // Checked again at every read: a file replaced by a FIFO under its name.
    {"ReplacedByAFifo",
     Bytes("a\nb\n"),
     {"a", "", ""},
     {2, 2, 2},
     1,
     [](const std::string& path) {
       fs::remove(path);
       testing::MakeFifo(path);
     }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, BadInputFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// Truncation behind the read position, then the file written again: the
// items made meanwhile are empty and the lines behind the read position are
// read once they exist.
TEST(BadInputFile, TruncatedThenRewrittenResumesAtTheReadPosition) {
  TempDir dir;
  const std::string path = dir.path() + "/input.txt";
  WriteFile(path, "one\ntwo\nthree\nfour\n");
  FileRun run(path);
  ASSERT_TRUE(run.RunUntilPlaced(2));
  fs::resize_file(path, 4);
  ASSERT_TRUE(run.RunUntilPlaced(4));
  EXPECT_EQ(run.pos(), 8);
  WriteFile(path, "one\ntwo\nthree\nfour\n");
  ASSERT_TRUE(run.RunUntilPlaced(6));
  EXPECT_EQ(run.Items(),
            (std::vector<std::string>{"one", "two", "", "", "three", "four"}));
  EXPECT_EQ(run.pos(), 19);
}

// Deleted, then put back: nothing is skipped, reading goes on where it
// stopped.
TEST(BadInputFile, DeletedThenRestoredLosesNoLine) {
  TempDir dir;
  const std::string path = dir.path() + "/input.txt";
  WriteFile(path, "a\nb\nc\n");
  FileRun run(path);
  ASSERT_TRUE(run.RunUntilPlaced(1));
  fs::remove(path);
  ASSERT_TRUE(run.RunUntilPlaced(3));
  WriteFile(path, "a\nb\nc\n");
  ASSERT_TRUE(run.RunUntilPlaced(6));
  EXPECT_EQ(run.Items(), (std::vector<std::string>{"a", "", "", "b", "c", ""}));
  EXPECT_EQ(run.pos(), 6);
}

// One line of 50 MB, generated here rather than kept in the repository, is
// read whole as one item.
TEST(BadInputFile, FiftyMegabyteLineIsOneWholeItem) {
  TempDir dir;
  const std::string path = dir.path() + "/big.txt";
  std::string line(kFiftyMegabytes, 'x');
  for (std::int64_t i = 0; i < kFiftyMegabytes; i += 4096)
    line[static_cast<std::size_t>(i)] =
        static_cast<char>('a' + (i / 4096) % 26);
  WriteFile(path, line + "\nafter\n");
  FileRun run(path);
  std::vector<std::int64_t> positions;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(run.RunUntilPlaced(k));
    positions.push_back(run.pos());
  }
  EXPECT_EQ(positions,
            (std::vector<std::int64_t>{kFiftyMegabytes + 1, kFiftyMegabytes + 7,
                                       kFiftyMegabytes + 7}));
  const std::vector<std::string> items = run.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].size(), line.size());
  EXPECT_TRUE(items[0] == line) << "the long line came out changed";
  EXPECT_EQ(items[1], "after");
  EXPECT_EQ(items[2], "");
}

#if !defined(_WIN32)
// A file the user may not read gives nothing, like a missing one (root
// is made an ordinary reader for the run).
TEST(BadInputFile, AnUnreadableFileReadsAsEnded) {
  TempDir dir;
  const std::string path = dir.path() + "/secret.txt";
  WriteFile(path, "a\nb\n");
  ASSERT_TRUE(testing::MakeUnreadable(path));
  testing::WithoutReadOverride ordinaryReader;  // the workers inherit it
  FileRun run(path);
  ASSERT_TRUE(run.RunUntilPlaced(2));
  EXPECT_EQ(run.Items(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(run.pos(), 0);
}

#endif

// A line of 64 MiB is read whole; a line one byte longer is where the file
// ends for the run, and nothing behind it is read.
TEST(BadInputFile, LinesLongerThan64MiBEndTheFile) {
  constexpr std::size_t k64MiB = 64u * 1024 * 1024;
  TempDir dir;
  const std::string path = dir.path() + "/long.txt";
  std::string first(k64MiB, 'a');
  first[k64MiB / 2] = 'm';
  {
    std::ofstream out(path, std::ios::binary);
    out << first << "\r\n" << std::string(k64MiB + 1, 'b') << "\nafter\n";
  }
  FileRun run(path);
  ASSERT_TRUE(run.RunUntilPlaced(3));
  const std::vector<std::string> items = run.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].size(), k64MiB);
  EXPECT_TRUE(items[0] == first) << "the 64 MiB line came out changed";
  EXPECT_EQ(items[1], "");
  EXPECT_EQ(items[2], "");
  EXPECT_EQ(run.pos(), static_cast<std::int64_t>(k64MiB + 2));
}

// Ten Put workers share one file while the pipeline carries the items away:
// every line reaches Buffer1 exactly once.
TEST(BadInputFile, TenPutWorkersShareTheLinesExactlyOnce) {
  TempDir dir;
  const std::string path = dir.path() + "/input.txt";
  std::string bytes;
  std::set<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    const std::string line = "line " + std::to_string(i);
    bytes += line + (i % 2 ? "\r\n" : "\n");
    lines.insert(line);
  }
  WriteFile(path, bytes);
  FileRun run(path, kMaxStageThreads, /*drain=*/true);
  ASSERT_TRUE(run.RunUntilLinesPlaced(lines.size()));
  std::set<std::string> placed;
  for (const auto& [text, times] : run.placedLines()) {
    EXPECT_EQ(times, 1) << text;
    placed.insert(text);
  }
  EXPECT_EQ(placed, lines);
  EXPECT_EQ(run.pos(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(run.violation(), "");
}

// Offsets the reader refuses: before the file and past 2^31 - 1.
TEST(BadInputFile, ReadPositionsOutsideTheReadableRangeGiveEmptyItems) {
  TempDir dir;
  const std::string path = dir.path() + "/input.txt";
  WriteFile(path, "a\n");
  for (std::int64_t pos : {std::int64_t{-1}, std::int64_t{1} << 31,
                           std::numeric_limits<std::int64_t>::max()}) {
    const LineRead r = ReadLineAt(path, pos);
    EXPECT_EQ(r.bytes, "") << pos;
    EXPECT_EQ(r.nextPos, pos) << pos;
  }
}

}  // namespace
}  // namespace varnel::stress
