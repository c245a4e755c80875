// A protocol as data: the texts of its operations, the standard order of
// every stage written out by hand, the problems that keep a protocol from
// running and the named presets of the classic mistakes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "protocol.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using B = BufferId;
using K = OperationKind;
using PK = ProtocolProblem::Kind;

// Comparing stages as texts makes a failure print readable operations, and it leaves out the
// buffer field of a transfer, which has no meaning.
std::vector<std::string> Texts(const StageProtocol& stage) {
  std::vector<std::string> out;
  for (const Operation& op : stage.operations) out.push_back(OperationText(op));
  return out;
}

// The reverse of Texts, for orders written out by hand. A text that does not parse fails the test
// but is skipped, so the returned stage is then shorter than the list. EXPECT is needed here
// because ASSERT only works in functions that return void.
StageProtocol FromTexts(const std::vector<std::string>& texts) {
  StageProtocol stage;
  for (const std::string& t : texts) {
    const auto op = ParseOperation(t);
    EXPECT_TRUE(op) << t;
    if (op) stage.operations.push_back(*op);
  }
  return stage;
}

// The upper limit for initial values in the Validate checks, the same for each buffer, so 10 is
// the last allowed value and 11 the first refused.
constexpr BufferCapacities kTen = {10, 10, 10, 10};

// One table drives both directions: each operation must print as its text, and that text must
// parse back to the same operation.
TEST(ProtocolTest, OperationTextsBothWays) {
  struct Row {
    Operation op;
    const char* text;
  };
  const Row rows[] = {
      {{K::kWaitFree, B::Buffer1}, "P(Buffer1.emptySlots)"},
      {{K::kWaitFilled, B::Buffer2}, "P(Buffer2.fullSlots)"},
      {{K::kSignalFree, B::Buffer3}, "V(Buffer3.emptySlots)"},
      {{K::kSignalFilled, B::Buffer4}, "V(Buffer4.fullSlots)"},
      {{K::kLock, B::Buffer4}, "lock(Buffer4)"},
      {{K::kUnlock, B::Buffer2}, "unlock(Buffer2)"},
      {{K::kTransfer, B::Buffer1}, "transfer"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(OperationText(row.op), row.text);
    const auto parsed = ParseOperation(row.text);
    // Stops the test before the lines below dereference an empty result.
    ASSERT_TRUE(parsed) << row.text;
    EXPECT_EQ(parsed->kind, row.op.kind) << row.text;
    // The text "transfer" carries no buffer, so there is nothing for the parsed buffer to be
    // compared with.
    if (row.op.kind != K::kTransfer) {
      EXPECT_EQ(parsed->buffer, row.op.buffer) << row.text;
    }
  }
  // transfer names no buffer: any buffer field is the same operation.
  EXPECT_EQ((Operation{K::kTransfer, B::Buffer3}),
            (Operation{K::kTransfer, B::Buffer1}));
  EXPECT_EQ(OperationText({K::kTransfer, B::Buffer3}), "transfer");
}

// Text of the wrong form, including wrong case or a stray space, is an unknown operation. Text of
// the right form whose buffer number lies outside 1 to 4 is an unknown buffer. "lock(BufferX)" has
// no number at all and so belongs to the first group, while "unlock(Buffer12)" belongs to the
// second.
TEST(ProtocolTest, TextsThatNameNoOperation) {
  struct Row {
    const char* text;
    PK kind;
  };
  const Row rows[] = {
      {"", PK::kUnknownOperation},
      {"Transfer", PK::kUnknownOperation},
      {"transfer ", PK::kUnknownOperation},
      {"P(Buffer1.emptyslots)", PK::kUnknownOperation},
      {"P(Buffer1.free)", PK::kUnknownOperation},
      {"p(Buffer1.emptySlots)", PK::kUnknownOperation},
      {"P(Buffer1)", PK::kUnknownOperation},
      {"P( Buffer1.emptySlots)", PK::kUnknownOperation},
      {"Lock(Buffer1)", PK::kUnknownOperation},
      {"lock(buffer1)", PK::kUnknownOperation},
      {"lock(Buffer1", PK::kUnknownOperation},
      {"wait(Buffer1)", PK::kUnknownOperation},
      {"lock(BufferX)", PK::kUnknownOperation},
      {"lock(Buffer0)", PK::kUnknownBuffer},
      {"lock(Buffer5)", PK::kUnknownBuffer},
      {"unlock(Buffer12)", PK::kUnknownBuffer},
      {"P(Buffer5.emptySlots)", PK::kUnknownBuffer},
      {"V(Buffer9.fullSlots)", PK::kUnknownBuffer},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(ParseOperation(row.text)) << row.text;
    // Move2 and 3 are arbitrary: UnreadableOperation only has to hand the place and the text back
    // unchanged, and works out the kind from the text.
    const ProtocolProblem p = UnreadableOperation(StageId::Move2, 3, row.text);
    EXPECT_EQ(p.kind, row.kind) << row.text;
    EXPECT_EQ(p.stage, StageId::Move2);
    EXPECT_EQ(p.index, 3);
    EXPECT_EQ(p.text, row.text);
  }
}

// Every order waits on its semaphores before it takes a lock, so no stage sleeps on a count while
// holding a buffer. After the transfer, each buffer is unlocked before its V, and the source
// buffer is released before the target.
TEST(ProtocolTest, StandardOrderOfEveryStage) {
  struct Row {
    StageId stage;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {StageId::Put,
       {"P(Buffer1.emptySlots)", "lock(Buffer1)", "transfer", "unlock(Buffer1)",
        "V(Buffer1.fullSlots)"}},
      {StageId::Move1,
       {"P(Buffer1.fullSlots)", "P(Buffer2.emptySlots)", "lock(Buffer1)",
        "lock(Buffer2)", "transfer", "unlock(Buffer1)", "V(Buffer1.emptySlots)",
        "unlock(Buffer2)", "V(Buffer2.fullSlots)"}},
      {StageId::Move2,
       {"P(Buffer1.fullSlots)", "P(Buffer3.emptySlots)", "lock(Buffer1)",
        "lock(Buffer3)", "transfer", "unlock(Buffer1)", "V(Buffer1.emptySlots)",
        "unlock(Buffer3)", "V(Buffer3.fullSlots)"}},
      {StageId::Move3,
       {"P(Buffer2.fullSlots)", "P(Buffer4.emptySlots)", "lock(Buffer2)",
        "lock(Buffer4)", "transfer", "unlock(Buffer2)", "V(Buffer2.emptySlots)",
        "unlock(Buffer4)", "V(Buffer4.fullSlots)"}},
      {StageId::Move4,
       {"P(Buffer3.fullSlots)", "P(Buffer4.emptySlots)", "lock(Buffer3)",
        "lock(Buffer4)", "transfer", "unlock(Buffer3)", "V(Buffer3.emptySlots)",
        "unlock(Buffer4)", "V(Buffer4.fullSlots)"}},
      {StageId::Get,
       {"P(Buffer4.fullSlots)", "lock(Buffer4)", "transfer", "unlock(Buffer4)",
        "V(Buffer4.emptySlots)"}},
  };
  const Protocol standard = StandardProtocol();
  for (const Row& row : rows) {
    // The whole protocol and the builder for a single stage must agree with the same handwritten
    // order.
    EXPECT_EQ(Texts(standard.stage(row.stage)), row.texts);
    EXPECT_EQ(Texts(StandardStageProtocol(row.stage)), row.texts);
  }
  // The standard protocol leaves both initial values unset; InitialValue fills them in from the
  // capacity when asked.
  for (const InitialValues& v : standard.initial) {
    EXPECT_FALSE(v.emptySlots);
    EXPECT_FALSE(v.fullSlots);
  }
  EXPECT_TRUE(IsStandard(standard));
  EXPECT_TRUE(IsStandard(standard, kTen));
  // An empty result from Validate means no problem was found. Capacities of zero pass too, since
  // the default values are then 0 and 0, within the range 0 to 0.
  EXPECT_FALSE(Validate(standard, kTen));
  EXPECT_FALSE(Validate(standard, {0, 0, 0, 0}));
}

TEST(ProtocolTest, InitialValuesAndTheirDefaults) {
  Protocol p = StandardProtocol();
  // The capacities all differ, so reading the wrong buffer's entry would show. The 0 checks that
  // an empty range still gives a proper default.
  const BufferCapacities capacities = {10, 3, 0, 20};
  for (BufferId b : kAllBuffers) {
    const int i = static_cast<int>(b);
    // An unset emptySlots starts at the capacity and an unset fullSlots at 0, which describes an
    // empty buffer.
    EXPECT_EQ(InitialValue(p, b, SlotKind::kEmptySlots, capacities[i]),
              capacities[i]);
    EXPECT_EQ(InitialValue(p, b, SlotKind::kFullSlots, capacities[i]), 0);
  }
  // The defaults spelt out are still the standard protocol for these
  // capacities, but not for others.
  p.initial[0] = {10, 0};
  p.initial[1].emptySlots = 3;
  // Without capacities, a value that is set cannot be matched against its default, so it counts as
  // a difference.
  EXPECT_FALSE(IsStandard(p));
  EXPECT_TRUE(IsStandard(p, capacities));
  // Buffer2 has emptySlots set to 3, but the default for a capacity of 4 would be 4.
  EXPECT_FALSE(IsStandard(p, {10, 4, 0, 20}));
  // Setting one value leaves the other at its default: Buffer4 now starts with 2 full slots and
  // still 20 empty ones. The 2 differs from the default 0, so the protocol stops being standard
  // even with matching capacities.
  p.initial[3].fullSlots = 2;
  EXPECT_EQ(InitialValue(p, B::Buffer4, SlotKind::kFullSlots, 20), 2);
  EXPECT_EQ(InitialValue(p, B::Buffer4, SlotKind::kEmptySlots, 20), 20);
  EXPECT_FALSE(IsStandard(p, capacities));
  // A changed order is never standard.
  Protocol q = StandardProtocol();
  // Puts lock(Buffer4) ahead of P(Buffer4.fullSlots); the operations are the same, only their
  // order differs.
  std::swap(q.stage(StageId::Get).operations[0],
            q.stage(StageId::Get).operations[1]);
  EXPECT_FALSE(IsStandard(q));
  EXPECT_FALSE(IsStandard(q, kTen));
}

TEST(ProtocolTest, SemaphoreNames) {
  EXPECT_EQ(SemaphoreName(B::Buffer1, SlotKind::kEmptySlots),
            "Buffer1.emptySlots");
  EXPECT_EQ(SemaphoreName(B::Buffer4, SlotKind::kFullSlots),
            "Buffer4.fullSlots");
  EXPECT_EQ(ParseSemaphoreName("Buffer3.fullSlots"),
            (SemaphoreRef{B::Buffer3, SlotKind::kFullSlots}));
  EXPECT_EQ(ParseSemaphoreName("Buffer2.emptySlots"),
            (SemaphoreRef{B::Buffer2, SlotKind::kEmptySlots}));
  // Covers a buffer number past 4, a cut-off or unknown slot name, a missing slot name and wrong
  // case.
  for (const char* bad : {"", "Buffer5.fullSlots", "Buffer1.full", "Buffer1",
                          "buffer1.fullSlots", "Buffer1.lock"}) {
    EXPECT_FALSE(ParseSemaphoreName(bad)) << bad;
  }
}

// Each row breaks a fresh standard protocol in one way. The expected problem names only the fields
// that matter for its kind, and since whole structs are compared, Validate must leave the others
// at their defaults.
TEST(ProtocolTest, ProblemsFoundWithTheirPlace) {
  struct Row {
    const char* name;
    Protocol protocol;
    ProtocolProblem expected;
  };
  std::vector<Row> rows;
  {
    Protocol p = StandardProtocol();
    // Move2 has two waits and two locks before its transfer, which puts the transfer at index 4.
    p.stage(StageId::Move2)
        .operations.erase(p.stage(StageId::Move2).operations.begin() + 4);
    rows.push_back(
        {"no transfer", p, {.kind = PK::kNoTransfer, .stage = StageId::Move2}});
  }
  {
    Protocol p = StandardProtocol();
    // Get has five operations, at 0 to 4, so the added transfer lands at index 5. The problem
    // points at the second transfer, not the first.
    p.stage(StageId::Get).operations.push_back({K::kTransfer, B::Buffer1});
    rows.push_back(
        {"two transfers",
         p,
         {.kind = PK::kTwoTransfers, .stage = StageId::Get, .index = 5}});
  }
  {
    Protocol p = StandardProtocol();
    // Put has five operations, so twelve locks are added to reach 17, one past the limit. Padding
    // with locks keeps the number of transfers at one, leaving length as the only problem.
    auto& ops = p.stage(StageId::Put).operations;
    while (ops.size() < 17) ops.push_back({K::kLock, B::Buffer2});
    rows.push_back(
        {"seventeen operations",
         p,
         {.kind = PK::kTooManyOperations, .stage = StageId::Put, .count = 17}});
  }
  {
    Protocol p = StandardProtocol();
    // Buffers are numbered 0 to 3 inside the enum, so 4 is the first invalid value. ParseOperation
    // would refuse such a buffer, but code can still build one; its text shows "?" in place of a
    // number.
    p.stage(StageId::Move3).operations[2] = {K::kLock,
                                             static_cast<BufferId>(4)};
    rows.push_back({"buffer out of range",
                    p,
                    {.kind = PK::kUnknownBuffer,
                     .stage = StageId::Move3,
                     .index = 2,
                     .text = "lock(Buffer?)"}});
  }
  {
    Protocol p = StandardProtocol();
    p.initial[1].fullSlots = 11;
    rows.push_back({"fullSlots above capacity",
                    p,
                    {.kind = PK::kInitialOutOfRange,
                     .semaphore = {B::Buffer2, SlotKind::kFullSlots},
                     .value = 11,
                     .capacity = 10}});
  }
  {
    Protocol p = StandardProtocol();
    p.initial[3].emptySlots = -1;
    rows.push_back({"emptySlots below zero",
                    p,
                    {.kind = PK::kInitialOutOfRange,
                     .semaphore = {B::Buffer4, SlotKind::kEmptySlots},
                     .value = -1,
                     .capacity = 10}});
  }
  for (const Row& row : rows) {
    const auto problem = Validate(row.protocol, kTen);
    // Without a problem to dereference, the next line would be undefined, so the test ends here.
    ASSERT_TRUE(problem) << row.name;
    EXPECT_EQ(*problem, row.expected) << row.name;
  }

  // Sixteen operations and the capacity itself are allowed.
  Protocol p = StandardProtocol();
  // Tests the allowed side of each limit: eleven locks bring Put to exactly 16 operations.
  auto& ops = p.stage(StageId::Put).operations;
  while (ops.size() < 16) ops.push_back({K::kLock, B::Buffer2});
  // Each value is checked against the capacity by itself, not as a sum: 10 empty and 10 full slots
  // pass for a buffer of 10. Both may also be 0.
  p.initial[0] = {10, 10};
  p.initial[1] = {0, 0};
  EXPECT_FALSE(Validate(p, kTen));
  // Any buffer may be used by any stage.
  p.stage(StageId::Get)
      .operations.insert(p.stage(StageId::Get).operations.begin(),
                         {K::kWaitFree, B::Buffer2});
  EXPECT_FALSE(Validate(p, kTen));
  // The first problem in stage order wins.
  p.stage(StageId::Move4).operations.clear();
  // Two stages are now wrong: Move4 has no transfer and Move1 has two. Move1 comes earlier in
  // stage order, so its problem is the one returned.
  p.stage(StageId::Move1).operations.push_back({K::kTransfer, B::Buffer1});
  const auto first = Validate(p, kTen);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, PK::kTwoTransfers);
  EXPECT_EQ(first->stage, StageId::Move1);
}

// Indexes count from 0 but the wording counts from 1, so index 1 reads as operation 2 and index 6
// as operation 7. The texts are compared exactly, punctuation included, so any change of wording
// has to be made here as well.
TEST(ProtocolTest, ProblemWording) {
  struct Row {
    ProtocolProblem problem;
    const char* chinese;
    const char* english;
  };
  const Row rows[] = {
      {{.kind = PK::kUnknownOperation,
        .stage = StageId::Move1,
        .index = 1,
        .text = "wait(Buffer1)"},
       "Move1 的第 2 个操作“wait(Buffer1)”不是可用的操作。",
       "Move1, operation 2: \"wait(Buffer1)\" is not an operation."},
      {{.kind = PK::kUnknownBuffer,
        .stage = StageId::Put,
        .index = 0,
        .text = "lock(Buffer5)"},
       "Put 的第 1 个操作“lock(Buffer5)”用到的缓冲区不存在（只有 "
       "Buffer1～Buffer4）。",
       "Put, operation 1: \"lock(Buffer5)\" names a buffer that does not "
       "exist (there are Buffer1 to Buffer4)."},
      {{.kind = PK::kNoTransfer, .stage = StageId::Get},
       "Get 的协议里没有 transfer。",
       "The protocol of Get has no transfer."},
      {{.kind = PK::kTwoTransfers, .stage = StageId::Move4, .index = 6},
       "Move4 的协议里有两个 transfer（第二个是第 7 个操作），只能有一个。",
       "The protocol of Move4 has a second transfer (operation 7); it must "
       "have exactly one."},
      {{.kind = PK::kTooManyOperations, .stage = StageId::Move2, .count = 17},
       "Move2 的协议有 17 个操作，最多 16 个。",
       "The protocol of Move2 has 17 operations; at most 16 are allowed."},
      {{.kind = PK::kInitialOutOfRange,
        .semaphore = {B::Buffer1, SlotKind::kFullSlots},
        .value = 12,
        .capacity = 10},
       "Buffer1.fullSlots 的初值 12 超出范围 0～10。",
       "The initial value 12 of Buffer1.fullSlots is out of range 0 to 10."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ProblemText(row.problem, Language::kChinese), row.chinese);
    EXPECT_EQ(ProblemText(row.problem, Language::kEnglish), row.english);
  }
}

// Each preset differs from the standard protocol in exactly the one way
// its name says, written out here by hand.
TEST(ProtocolTest, PresetsOfTheClassicMistakes) {
  struct Row {
    const char* name;
    StageId stage;  // the stage whose order changes
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"Put 先加锁再等待空位",
       StageId::Put,
       {"lock(Buffer1)", "P(Buffer1.emptySlots)", "transfer", "unlock(Buffer1)",
        "V(Buffer1.fullSlots)"}},
      {"Move1 先加锁再等待数据",
       StageId::Move1,
       {"lock(Buffer1)", "P(Buffer1.fullSlots)", "P(Buffer2.emptySlots)",
        "lock(Buffer2)", "transfer", "unlock(Buffer1)", "V(Buffer1.emptySlots)",
        "unlock(Buffer2)", "V(Buffer2.fullSlots)"}},
      {"Move3 漏掉 V(Buffer4.fullSlots)",
       StageId::Move3,
       {"P(Buffer2.fullSlots)", "P(Buffer4.emptySlots)", "lock(Buffer2)",
        "lock(Buffer4)", "transfer", "unlock(Buffer2)", "V(Buffer2.emptySlots)",
        "unlock(Buffer4)"}},
      {"Move1 不加锁",
       StageId::Move1,
       {"P(Buffer1.fullSlots)", "P(Buffer2.emptySlots)", "transfer",
        "V(Buffer1.emptySlots)", "V(Buffer2.fullSlots)"}},
      {"Get 多做一次 V(Buffer4.emptySlots)",
       StageId::Get,
       {"P(Buffer4.fullSlots)", "lock(Buffer4)", "transfer", "unlock(Buffer4)",
        "V(Buffer4.emptySlots)", "V(Buffer4.emptySlots)"}},
  };
  const Protocol standard = StandardProtocol();
  std::set<std::string> names;
  for (const ProtocolPreset& preset : ProtocolPresets()) {
    // The set drops duplicates, so the count of 7 below also proves the names distinct: the
    // standard protocol, the five rows above and the preset with a changed initial value.
    names.insert(preset.chineseName);
    // Validate checks form, not whether the order is correct, so even the mistaken protocols must
    // pass and be able to run.
    EXPECT_FALSE(Validate(preset.protocol, kTen)) << preset.chineseName;
    EXPECT_STRNE(preset.Name(Language::kEnglish), preset.chineseName);
  }
  EXPECT_EQ(names.size(), 7u);
  ASSERT_FALSE(ProtocolPresets().empty());
  // The standard protocol has to stay first in the list.
  EXPECT_STREQ(ProtocolPresets()[0].chineseName, "标准协议");
  EXPECT_TRUE(IsStandard(ProtocolPresets()[0].protocol));

  for (const Row& row : rows) {
    const ProtocolPreset* preset = FindPreset(row.name);
    ASSERT_NE(preset, nullptr) << row.name;
    // Wrapping one side in std::string compares the characters rather than two pointers.
    EXPECT_EQ(preset->Name(Language::kChinese), std::string(row.name));
    Protocol expected = standard;
    // Only this stage is replaced, so comparing whole protocols also proves that the preset leaves
    // the other stages and the initial values alone.
    expected.stage(row.stage) = FromTexts(row.texts);
    EXPECT_EQ(preset->protocol, expected) << row.name;
    EXPECT_FALSE(IsStandard(preset->protocol)) << row.name;
  }
  const ProtocolPreset* initial = FindPreset("Buffer1 的 fullSlots 初值为 3");
  ASSERT_NE(initial, nullptr);
  Protocol expected = standard;
  // This preset changes no order, only one starting count. emptySlots stays unset and still
  // follows the capacity.
  expected.initial[0].fullSlots = 3;
  EXPECT_EQ(initial->protocol, expected);
  EXPECT_EQ(
      InitialValue(initial->protocol, B::Buffer1, SlotKind::kFullSlots, 10), 3);
  // The trailing space makes this a different name: lookup needs an exact match and gives null
  // otherwise.
  EXPECT_EQ(FindPreset("Move1 不加锁 "), nullptr);
}

}  // namespace
}  // namespace varnel::testing

namespace varnel::testing {
namespace {

// The standard protocol and each stage's route (what the stall explanation
// and the stress checks read) say the same: the route's waits before the
// transfer, its give-backs after it, in the same order.
TEST(ProtocolTest, StandardProtocolIsTheRouteOfEveryStage) {
  // The direction picks the half of the pair: a free place becomes P(emptySlots) when waited for
  // and V(emptySlots) when given back. Any kind other than the two counts is taken to be the
  // buffer's lock.
  const auto asOperation = [](const RouteObject& o, bool wait) {
    switch (o.kind) {
      case port::ObjectKind::kFreePlaces:
        return Operation{wait ? K::kWaitFree : K::kSignalFree, o.buffer};
      case port::ObjectKind::kFilledPlaces:
        return Operation{wait ? K::kWaitFilled : K::kSignalFilled, o.buffer};
      default:
        return Operation{wait ? K::kLock : K::kUnlock, o.buffer};
    }
  };
  for (StageId stage : kAllStages) {
    StageProtocol fromRoute;
    for (const RouteObject& o : RouteOf(stage).Waits())
      fromRoute.operations.push_back(asOperation(o, true));
    // A route lists only what is waited for and given back, so the transfer is put between the two
    // by hand. Its buffer is arbitrary, as the comparison below is by text.
    fromRoute.operations.push_back({K::kTransfer, B::Buffer1});
    for (const RouteObject& o : RouteOf(stage).GiveBacks())
      fromRoute.operations.push_back(asOperation(o, false));
    EXPECT_EQ(Texts(StandardStageProtocol(stage)), Texts(fromRoute))
        << StageName(stage);
  }
}

}  // namespace
}  // namespace varnel::testing
