// A broken run file is refused naming what is wrong with it: a missing
// part by its name, a part of the wrong kind as such, never read as an
// empty or default value; and every reason reads in the interface's
// language.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <string>
#include <variant>

#include "settings/app_language.h"
#include "simulation/run_file.h"

namespace varnel::ui {
namespace {

std::string Refusal(const char* json) {
  auto parsed = ParseRunFile(QByteArray(json));
  const QString* reason = std::get_if<QString>(&parsed);
  return reason ? reason->toStdString() : "(accepted)";
}

struct BadFile {
  const char* name;
  const char* json;
  const char* chinese;
  const char* english;
};

constexpr BadFile kBadFiles[] = {
    {"NoConfig",
     R"({"format":"varnel-run","version":2,"commands":[]})",
     "缺少“config”", "“config” is missing"},
    {"ConfigNotAnObject",
     R"({"format":"varnel-run","version":2,"config":7,"commands":[]})",
     "“config” 应是对象", "“config” should be an object"},
    {"NoThreads",
     R"({"format":"varnel-run","version":2,"config":{"pausesMs":[0,0,0,0,0,0],
         "capacities":[10,10,10,10],"input":"random"},"commands":[]})",
     "缺少“threads”", "“threads” is missing"},
    {"FileModeWithoutInputBytes",
     R"({"format":"varnel-run","version":2,"config":{"threads":[1,1,1,1,1,1],
         "pausesMs":[0,0,0,0,0,0],"capacities":[10,10,10,10],"input":"file",
         "inputStart":0},"commands":[]})",
     "缺少“inputBytes”", "“inputBytes” is missing"},
    {"FileModeInputBytesANumber",
     R"({"format":"varnel-run","version":2,"config":{"threads":[1,1,1,1,1,1],
         "pausesMs":[0,0,0,0,0,0],"capacities":[10,10,10,10],"input":"file",
         "inputBytes":12,"inputStart":0},"commands":[]})",
     "“inputBytes” 应是 Base64 文本", "“inputBytes” should be Base64 text"},
    {"FileModeWithoutInputStart",
     R"({"format":"varnel-run","version":2,"config":{"threads":[1,1,1,1,1,1],
         "pausesMs":[0,0,0,0,0,0],"capacities":[10,10,10,10],"input":"file",
         "inputBytes":"YQo="},"commands":[]})",
     "缺少“inputStart”", "“inputStart” is missing"},
    // The script's own checks, worded in the interface's language too.
    {"CapacityOutOfRange",
     R"({"format":"varnel-run","version":2,"config":{"threads":[1,1,1,1,1,1],
         "pausesMs":[0,0,0,0,0,0],"capacities":[10,10,10,21],
         "input":"random"},"commands":[]})",
     "Buffer4 的容量不在 0 到 20 之间",
     "the capacity of Buffer4 is not between 0 and 20"},
    // A trillion steps at 0 ms: loading would replay for weeks.
    {"StepBeyondItsTime",
     R"({"format":"varnel-run","version":1,"config":{"threads":[1,1,1,1,1,1],
         "pausesMs":[0,0,0,0,0,0],"capacities":[10,10,10,10],
         "input":"random"},
         "commands":[{"step":1000000000000,"ms":0,"command":"pause"}]})",
     "命令的步数超出了运行在它的时间里能走到的步数",
     "a command's step is beyond what the run can reach by its time"},
};

class RunFileRefusalTest : public ::testing::Test {
 protected:
  void TearDown() override { DropLanguageCatalogs(); }
};

TEST_F(RunFileRefusalTest, BrokenFilesAreRefusedNamingWhatIsWrong) {
  InstallLanguage(Language::kChinese);  // Qt's own catalog may be absent
  for (const BadFile& c : kBadFiles)
    EXPECT_EQ(Refusal(c.json), c.chinese) << c.name;
  ASSERT_TRUE(InstallLanguage(Language::kEnglish));
  for (const BadFile& c : kBadFiles)
    EXPECT_EQ(Refusal(c.json), c.english) << c.name;
}

}  // namespace
}  // namespace varnel::ui
