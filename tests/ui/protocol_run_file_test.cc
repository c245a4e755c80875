// Run files carry the protocol: version 2 writes every stage's operations
// and the initial values that differ from their defaults, reads back what
// a teacher writes by hand (stages and semaphores left out keep their
// standard order and default), reads version-1 files as the standard
// protocol, and refuses a protocol that cannot run with the reason.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <variant>

#include "protocol.h"
#include "simulation/run_file.h"

namespace varnel::ui {
namespace {

// A version-1 file, as the earlier program wrote it.
constexpr char kVersion1[] = R"json({
  "format": "varnel-run", "version": 1,
  "config": {"threads": [1, 1, 1, 1, 1, 1], "pausesMs": [0, 0, 0, 0, 0, 0],
             "capacities": [10, 10, 10, 10], "input": "random"},
  "commands": []
})json";

// A version-2 file as a teacher writes it: Move1 without locks, Buffer1's
// fullSlots starting at 3, everything else standard.
constexpr char kByHand[] = R"json({
  "format": "varnel-run", "version": 2,
  "config": {"threads": [1, 2, 0, 0, 0, 0], "pausesMs": [0, 0, 0, 0, 0, 0],
             "capacities": [10, 10, 10, 10], "input": "random"},
  "protocol": {"Move1": ["P(Buffer1.fullSlots)", "P(Buffer2.emptySlots)",
                         "transfer", "V(Buffer1.emptySlots)",
                         "V(Buffer2.fullSlots)"]},
  "initial": {"Buffer1.fullSlots": 3},
  "commands": []
})json";

// Unwraps ParseRunFile's variant, which holds either the script or the reason for refusing it. A
// refusal is recorded as a non-fatal failure with that reason, and an empty script is returned, so
// the calling test runs on and its comparisons may fail as well.
replay::RunScript MustParse(const QByteArray& bytes) {
  auto parsed = ParseRunFile(bytes);
  if (const QString* reason = std::get_if<QString>(&parsed)) {
    ADD_FAILURE() << reason->toStdString();
    return {};
  }
  return std::get<replay::RunScript>(parsed);
}

// The counterpart of MustParse for files that should be turned down. An accepted file yields the
// marker "(accepted)" instead of a failure here, so the caller's EXPECT_EQ shows it beside the
// reason it wanted.
std::string Refusal(const QByteArray& bytes) {
  auto parsed = ParseRunFile(bytes);
  const QString* reason = std::get_if<QString>(&parsed);
  return reason ? reason->toStdString() : "(accepted)";
}

// kVersion1 has no "protocol" or "initial" key, so the protocol checked here is wholly the
// parser's own filling in.
TEST(ProtocolRunFileTest, VersionOneRunsTheStandardProtocol) {
  const replay::RunScript s = MustParse(kVersion1);
  EXPECT_TRUE(IsStandard(s.config.protocol));
}

TEST(ProtocolRunFileTest, HandWrittenProtocolIsReadWithItsDefaults) {
  const replay::RunScript s = MustParse(kByHand);
  // Starts from the standard protocol and changes just what kByHand spells out. Comparing whole
  // protocols then also checks the stages and initial values the file leaves out.
  Protocol expected = StandardProtocol();
  expected.stage(StageId::Move1) =
      FindPreset("Move1 不加锁")->protocol.stage(StageId::Move1);
  // Buffers are numbered from 1 in the file but indexed from 0 here, so Buffer1 is initial[0].
  expected.initial[0].fullSlots = 3;
  EXPECT_EQ(s.config.protocol, expected);
}

TEST(ProtocolRunFileTest, WrittenAsVersionTwoAndReadBack) {
  replay::RunScript s;
  s.config.threads = {1, 1, 1, 1, 1, 1};
  s.config.capacities = {10, 10, 10, 10};
  s.config.protocol =
      FindPreset("Get 多做一次 V(Buffer4.emptySlots)")->protocol;
  // Index 3 is Buffer4. This is the one initial value changed, and the "initial" object below must
  // hold it and nothing else.
  s.config.protocol.initial[3].emptySlots = 7;
  const QByteArray bytes = RunFileBytes(s);
  // Reads the bytes as plain JSON, without ParseRunFile, so a mistake shared by writer and reader
  // can't hide behind the round trip at the end.
  const QJsonObject root = QJsonDocument::fromJson(bytes).object();
  EXPECT_EQ(root.value("version").toInt(), 2);
  // The repeated V must be written twice: the list is a sequence of operations, not a set.
  EXPECT_EQ(root.value("protocol").toObject().value("Get").toArray(),
            (QJsonArray{"P(Buffer4.fullSlots)", "lock(Buffer4)", "transfer",
                        "unlock(Buffer4)", "V(Buffer4.emptySlots)",
                        "V(Buffer4.emptySlots)"}));
  // Put is written out too, though the preset is about Get.
  EXPECT_EQ(root.value("protocol").toObject().value("Put").toArray(),
            (QJsonArray{"P(Buffer1.emptySlots)", "lock(Buffer1)", "transfer",
                        "unlock(Buffer1)", "V(Buffer1.fullSlots)"}));
  EXPECT_EQ(root.value("initial").toObject(),
            (QJsonObject{{"Buffer4.emptySlots", 7}}));
  EXPECT_EQ(MustParse(bytes), s);
}

// Each case makes one edit to kByHand and expects the exact reason. Positions in the reasons count
// from 1: Move1 lists two P operations before "transfer", so "move" in its place is operation 3,
// and a doubled transfer has its second at 4.
TEST(ProtocolRunFileTest, ProtocolsThatCannotRunAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* from;  // replaced in kByHand
    const char* to;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown operation", "\"transfer\",", "\"move\",",
       "Move1 的第 3 个操作“move”不是可用的操作。"},
      {"unknown buffer", "\"P(Buffer2.emptySlots)\"",
       "\"P(Buffer7.emptySlots)\"",
       "Move1 的第 2 个操作“P(Buffer7.emptySlots)”用到的缓冲区不存在（只有 "
       "Buffer1～Buffer4）。"},
      {"no transfer", "\"transfer\",", "", "Move1 的协议里没有 transfer。"},
      {"two transfers", "\"transfer\",", "\"transfer\", \"transfer\",",
       "Move1 的协议里有两个 transfer（第二个是第 4 个操作），只能有一个。"},
      {"value out of range", "\"Buffer1.fullSlots\": 3",
       "\"Buffer1.fullSlots\": 11",
       "Buffer1.fullSlots 的初值 11 超出范围 0～10。"},
      {"unknown semaphore", "\"Buffer1.fullSlots\": 3", "\"Buffer1.lock\": 3",
       "初值里的信号量“Buffer1.lock”未知"},
      {"unknown stage", "\"Move1\":", "\"Move9\":", "协议里的阶段“Move9”未知"},
      {"not a list", "\"Move1\": [", "\"Move1\": {\"a\": [",
       "“Move1”的协议应是操作的列表"},
  };
  for (const Case& c : cases) {
    QByteArray bytes(kByHand);
    // Replacing text that isn't there changes nothing, so this stops a case that no longer matches
    // kByHand from testing the unedited file.
    ASSERT_TRUE(bytes.contains(c.from)) << c.name;
    bytes.replace(c.from, c.to);
    // The edit for this case opens an extra object, which needs its own closing brace. Without it
    // the text would not be valid JSON, and the case would not reach the check on the list's type.
    if (std::string(c.name) == "not a list") bytes.replace("\"]},", "\"]}},");
    EXPECT_EQ(Refusal(bytes), c.reason) << c.name;
  }
  // Seventeen operations.
  QByteArray bytes(kByHand);
  QByteArray many;
  // Twelve locks added to Move1's five operations make 17, one over the limit of 16.
  for (int i = 0; i < 12; ++i) many += "\"lock(Buffer3)\", ";
  bytes.replace("\"transfer\",", many + "\"transfer\",");
  EXPECT_EQ(Refusal(bytes), "Move1 的协议有 17 个操作，最多 16 个。");
}

}  // namespace
}  // namespace varnel::ui

namespace varnel::ui {
namespace {

TEST(ScheduleRunFileTest, ScheduleWrittenByNameAndReadBack) {
  replay::RunScript s;
  s.config.threads = {1, 2, 0, 1, 1, 1};
  s.config.capacities = {1, 1, 1, 1};
  s.config.protocol = FindPreset("Put 先加锁再等待空位")->protocol;
  // Thread indexes start at 0 here and at 1 in the file, so {Move1, 1} is written as "Move1 #2".
  // It needs the two Move1 threads set above.
  s.config.schedule = {{StageId::Put, 0}, {StageId::Move1, 1},
                       {StageId::Get, 0}};
  const QByteArray bytes = RunFileBytes(s);
  EXPECT_EQ(QJsonDocument::fromJson(bytes).object().value("schedule"),
            (QJsonArray{"Put #1", "Move1 #2", "Get #1"}));
  EXPECT_EQ(MustParse(bytes), s);
  // Without a schedule the file has none.
  s.config.schedule.clear();
  EXPECT_FALSE(
      QJsonDocument::fromJson(RunFileBytes(s)).object().contains("schedule"));
}

// The thread counts come from kByHand, one for Put and two for Move1, so "Move1 #3" is one past
// the last. Where a bad entry follows a good one, the reason must name step 2.
TEST(ScheduleRunFileTest, BadSchedulesAreRefusedWithTheReason) {
  struct Case {
    const char* schedule;
    const char* reason;
  } cases[] = {
      {R"("Put #1")", "“schedule” 应是线程名的列表，如 \"Put #1\""},
      {R"(["Put #1", "Move5 #1"])", "调度的第 2 步不是线程名，如 \"Put #1\""},
      {R"(["Put #0"])", "调度的第 1 步不是线程名，如 \"Put #1\""},
      {R"([3])", "调度的第 1 步不是线程名，如 \"Put #1\""},
      {R"(["Put #1", "Move1 #3"])", "调度的第 2 步是 Move1 #3，但 Move1 只有 2 个线程"},
  };
  for (const Case& c : cases) {
    QByteArray bytes(kByHand);
    // The case's text goes in as raw JSON, which lets a case supply a bare string or a number
    // where a list of names belongs.
    bytes.replace("\"commands\": []",
                  QByteArray("\"commands\": [], \"schedule\": ") + c.schedule);
    EXPECT_EQ(Refusal(bytes), c.reason) << c.schedule;
  }
}

}  // namespace
}  // namespace varnel::ui
