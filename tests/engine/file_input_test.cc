// Put's items from a text file: reading one line at a byte offset,
// decoding its bytes, and the Put workers consuming the file line by line.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "line_reader.h"
#include "pipeline_rig.h"
#include "text_decoding.h"

namespace varnel::testing {
namespace {

using Items = std::vector<std::string>;
using namespace std::string_literals;

constexpr std::int64_t k2Pow31 = std::int64_t{1} << 31;
const std::string kFffd = "\xEF\xBF\xBD";  // U+FFFD

struct LineCase {
  const char* name;
  std::string content;
  std::int64_t pos;
  std::string bytes;
  std::int64_t nextPos;
};
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadLineAtTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineAtTest, ReadsOneLineFromTheOffset) {
  const LineCase& c = GetParam();
  ScratchDir dir;
  const LineRead read = ReadLineAt(dir.Write("in.txt", c.content), c.pos);
  EXPECT_EQ(read.bytes, c.bytes);
  EXPECT_EQ(read.nextPos, c.nextPos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineAtTest,
    ::testing::Values(
        LineCase{"LfFirst", "a\nbb\n", 0, "a", 2},
        LineCase{"LfSecond", "a\nbb\n", 2, "bb", 5},
        LineCase{"AtEndOfFile", "a\nbb\n", 5, "", 5},
        LineCase{"PastEndOfFile", "abc", 10, "", 10},
        LineCase{"CrLf", "a\r\nb\r\n", 0, "a", 3},
        LineCase{"LoneCrStays", "a\rb\nc", 0, "a\rb", 4},
        LineCase{"CrBeforeEndOfFileStays", "x\na\r", 2, "a\r", 4},
        LineCase{"CrCrLfKeepsTheFirstCr", "a\r\r\n", 0, "a\r", 4},
        LineCase{"NoFinalLineEnd", "a\nlast", 2, "last", 6},
        LineCase{"BlankLfLine", "\n\nx", 0, "", 1},
        LineCase{"BlankCrLfLine", "\r\nx", 0, "", 2},
        LineCase{"NulByteKept", "a\0b\nc"s, 0, "a\0b"s, 4},
        LineCase{"LongerThanAnyBuffer", std::string(200'000, 'x') + "\ny", 0,
                 std::string(200'000, 'x'), 200'001},
        LineCase{"OffsetPast2Pow31Minus1", "abc\n", k2Pow31, "", k2Pow31}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be read gives the end-of-file answer.
TEST(ReadLineAtTest, UnreadableSourcesReadAsEndOfFile) {
  ScratchDir dir;
  dir.Write("in.txt", "a\n");
  const std::string kDirectory = dir.PathOf("");
  for (const std::string& path :
       {dir.PathOf("missing.txt"), kDirectory, std::string()}) {
    const LineRead read = ReadLineAt(path, 0);
    EXPECT_EQ(read.bytes, "") << path;
    EXPECT_EQ(read.nextPos, 0) << path;
  }
}

// Offsets around 2^31 - 1 on a sparse file: the last byte a line may end on
// is 2^31 - 1; data beyond it is never read.
TEST(ReadLineAtTest, NothingIsReadPastOffset2Pow31Minus1) {
  ScratchDir dir;
  const std::string path = dir.PathOf("sparse.bin");
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(k2Pow31 - 3);
    out << "ab\n"
        << "zz\n";  // "ab\n" ends at 2^31 - 1
    if (!out) GTEST_SKIP() << "no large sparse files here";
  }
  const LineRead fits = ReadLineAt(path, k2Pow31 - 3);
  EXPECT_EQ(fits.bytes, "ab");
  EXPECT_EQ(fits.nextPos, k2Pow31);
  const LineRead beyond = ReadLineAt(path, k2Pow31);
  EXPECT_EQ(beyond.bytes, "");
  EXPECT_EQ(beyond.nextPos, k2Pow31);
  const LineRead straddles = ReadLineAt(path, k2Pow31 - 2);  // "b\n" ok
  EXPECT_EQ(straddles.bytes, "b");
  // A line that begins before the limit but ends after it.
  std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
      .seekp(k2Pow31 - 3)
      .write("abcd\n", 5);
  const LineRead crosses = ReadLineAt(path, k2Pow31 - 3);
  EXPECT_EQ(crosses.bytes, "");
  EXPECT_EQ(crosses.nextPos, k2Pow31 - 3);
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string text;
};
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeLineTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLineTest, Utf8WhenValidOtherwiseGbk) {
  const char* before = std::setlocale(LC_ALL, nullptr);
  const std::string localeBefore = before ? before : "";
  EXPECT_EQ(DecodeLine(GetParam().bytes), GetParam().text);
  const char* after = std::setlocale(LC_ALL, nullptr);
  EXPECT_EQ(after ? after : "", localeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeLineTest,
    ::testing::Values(
        DecodeCase{"Ascii", "Hello, world! 123 ~", "Hello, world! 123 ~"},
        DecodeCase{"ControlCharacters", "\x04\x10\x7f", "\x04\x10\x7f"},
        DecodeCase{"Utf8Chinese", "中文：数据", "中文：数据"},
        DecodeCase{"Gbk", "\xD6\xD0\xCE\xC4", "中文"},
        DecodeCase{"GbkAfterAscii", "Buffer1\xCA\xFD\xBE\xDD\xA3\xBA",
                   "Buffer1数据："},
        DecodeCase{"GbkWithCrKept", "\xC4\xE3\r\xBA\xC3", "你\r好"},
        DecodeCase{"ValidInNeither",
                   "a\xFF"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A system without a GBK converter: lines that are not UTF-8 still decode,
// ASCII as it is and one U+FFFD per character that cannot be read.
class DecodeLineWithoutConverterTest
    : public ::testing::TestWithParam<DecodeCase> {
 protected:
  GbkConverterMissing missing;
};

TEST_P(DecodeLineWithoutConverterTest, AsciiKeptOtherCharactersReplaced) {
  EXPECT_EQ(DecodeLine(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeLineWithoutConverterTest,
    ::testing::Values(
        DecodeCase{"Empty", "", ""},
        DecodeCase{"AsciiUnchanged", "Hello, world! 123 ~",
                   "Hello, world! 123 ~"},
        DecodeCase{"Utf8Unchanged", "中文：数据", "中文：数据"},
        DecodeCase{"GbkCharacterEach", "\xD6\xD0\xCE\xC4", kFffd + kFffd},
        DecodeCase{"GbkAfterAscii", "Buffer1\xCA\xFD\xBE\xDD\xA3\xBA",
                   "Buffer1" + kFffd + kFffd + kFffd},
        DecodeCase{"SecondByteInAsciiRangeIsNoLetter", "\x81\x40x\xFE\x7E",
                   kFffd + "x" + kFffd},
        DecodeCase{"CrKept", "\xC4\xE3\r\xBA\xC3", kFffd + "\r" + kFffd},
        DecodeCase{"ByteThatStartsNoCharacter",
                   "a\xFF"
                   "b\x80"
                   "c",
                   "a" + kFffd + "b" + kFffd + "c"},
        DecodeCase{"FirstByteWithoutValidSecond", "\xD6\x7F\xD6 \xD6\xFF",
                   kFffd + "\x7F" + kFffd + " " + kFffd + kFffd},
        DecodeCase{"FirstByteAtTheEnd", "ab\xD6", "ab" + kFffd},
        DecodeCase{"Utf8BytesInAGbkLine", "中\xFF", kFffd + kFffd + kFffd}),
    [](const auto& info) { return std::string(info.param.name); });

// A run with one Put thread and nothing downstream: Buffer1 receives the
// file's lines in order, then only empty items, and the read position ends
// at the file's size.
struct FileRunCase {
  const char* name;
  std::string content;
  Items firstItems;
};
void PrintTo(const FileRunCase& c, std::ostream* os) {
  *os << c.name;
}

class FileRunTest : public ::testing::TestWithParam<FileRunCase> {};

TEST_P(FileRunTest, PutPlacesTheLinesThenEmptyItems) {
  const FileRunCase& c = GetParam();
  ScratchDir dir;
  PipelineRig rig;
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path = dir.Write("input.txt", c.content);
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  rig.SetCapacities({20, 10, 10, 10});
  rig.control.Start();
  const auto n = static_cast<int>(c.firstItems.size());
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer1).putCount >= n; }, 60'000));
  Items placed = rig.List(BufferId::Buffer1);
  placed.resize(c.firstItems.size());
  EXPECT_EQ(placed, c.firstItems);
  EXPECT_EQ(rig.state.fileReadPos, static_cast<std::int64_t>(c.content.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileRunTest,
    ::testing::Values(
        FileRunCase{"Lf", "a\nb\nc\n", {"a", "b", "c", "", ""}},
        FileRunCase{
            "CrLfWithoutFinalLineEnd", "a\r\nb\r\nc", {"a", "b", "c", "", ""}},
        FileRunCase{"LoneCr", "a\rb\nc\r\n", {"a\rb", "c", "", ""}},
        FileRunCase{"BlankLines", "\n\nx\n\r\ny", {"", "", "x", "", "y", ""}},
        FileRunCase{"GbkAndUtf8",
                    "\xD6\xD0\xCE\xC4\n中文\r\nplain\n",
                    {"中文", "中文", "plain", ""}},
        FileRunCase{"Empty", "", {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Put reading a GBK file on a system without the converter: the run goes on
// and the lines reach Buffer1 with U+FFFD for what could not be read, and
// on from there.
TEST(FileRunTest, GbkFileWithoutConverterStillFlows) {
  GbkConverterMissing missing;
  ScratchDir dir;
  PipelineRig rig;
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path =
      dir.Write("input.txt", "\xD6\xD0\xCE\xC4\nplain\r\n\xC4\xE3-1\n中文\n");
  rig.SetThreads({1, 1, 0, 1, 0, 0});
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer4).putCount >= 4; }, 120'000));
  const Items expected = {kFffd + kFffd, "plain", kFffd + "-1", "中文"};
  Items placed = rig.view.Inserted(1000);
  placed.resize(expected.size());
  EXPECT_EQ(placed, expected);
  Items arrived = rig.List(BufferId::Buffer4);
  arrived.resize(expected.size());
  EXPECT_EQ(arrived, expected);
}

// A missing file gives empty items and leaves the position alone; each item
// tries again, so a file that appears later is read from its first line,
// and lines added at the end are read by later items.
TEST(FileRunTest, MissingFileThenLateFileThenAppendedLines) {
  ScratchDir dir;
  PipelineRig rig;
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path = dir.PathOf("later.txt");
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  rig.SetCapacities({20, 10, 10, 10});
  rig.control.Start();
  auto placedReaches = [&](int n) {
    return rig.env.RunUntil(
        [&] { return rig.Buf(BufferId::Buffer1).putCount >= n; }, 60'000);
  };

  ASSERT_TRUE(placedReaches(3));
  EXPECT_EQ(rig.List(BufferId::Buffer1), (Items{"", "", ""}));
  EXPECT_EQ(rig.state.fileReadPos, 0);

  // Put is inside its third transfer; its next item tries the file again.
  dir.Write("later.txt", "one\n");
  ASSERT_TRUE(placedReaches(6));
  EXPECT_EQ(rig.List(BufferId::Buffer1), (Items{"", "", "", "one", "", ""}));
  EXPECT_EQ(rig.state.fileReadPos, 4);

  std::ofstream(rig.dialogs.path, std::ios::app | std::ios::binary) << "two\n";
  ASSERT_TRUE(placedReaches(9));
  Items placed = rig.List(BufferId::Buffer1);
  EXPECT_EQ(Items(placed.begin() + 6, placed.end()), (Items{"two", "", ""}));
  EXPECT_EQ(rig.state.fileReadPos, 8);
}

// Several Put threads share the file: every line is placed exactly once,
// whatever order they reach Buffer1 in, even when the others get to run
// while one of them is reading.
TEST(FileRunTest, SeveralPutThreadsGetEveryLineExactlyOnce) {
  ScratchDir dir;
  std::string content;
  std::map<std::string, int> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string line = "line-" + std::to_string(i);
    content += line + (i % 3 == 0 ? "\r\n" : "\n");
    expected[line] = 1;
  }
  PipelineRig rig(PipelineRig::Workers::kInterleaving);
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path = dir.Write("input.txt", content);
  rig.SetThreads({4, 2, 2, 2, 2, 2});
  rig.SetSpeeds({0, 300, 700, 0, 0, 100});
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] {
        return rig.state.fileReadPos ==
               static_cast<std::int64_t>(content.size());
      },
      600'000));
  rig.env.RunFor(30'000);  // the last lines read are placed as well

  std::map<std::string, int> seen;
  for (const std::string& item : rig.view.Inserted(1000))
    if (!item.empty()) ++seen[item];
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(rig.state.fileReadPos, static_cast<std::int64_t>(content.size()));
}

}  // namespace
}  // namespace varnel::testing
