// The stall line in words: the sentences of the runs of stall_runs.h, and
// analyses made by hand, in Chinese and English. Every expected text is
// written out by hand.

#include "inspect/stall_wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/stall_explanation.h"
#include "stall_runs.h"

namespace varnel::testing {
namespace {

using inspect::StallAnalysis;
using inspect::StallClause;
using Kind = StallClause::Kind;

// Checks the wording of the stall line from two sides. The first test takes the recorded snapshots
// of the simulated runs and compares their Chinese sentences, so it depends on the analysis as
// well as on the wording. The second feeds StallText analyses built by hand through Running and
// Clause, which reaches combinations the runs do not produce and adds the English text. The two
// need no order between them, as the recording is made by whichever caller asks for it first.
constexpr BufferId kB1 = BufferId::Buffer1;
constexpr BufferId kB2 = BufferId::Buffer2;
constexpr BufferId kB3 = BufferId::Buffer3;
constexpr BufferId kB4 = BufferId::Buffer4;

TEST(StallWordingTest, SentencesOfRuns) {
  for (const RecordedMoment& r : RecordedStallMoments()) {
    // The trace uses the recorded clock reading, because atMs is only the marker -1 for moments
    // read right after setup.
    SCOPED_TRACE(std::string(r.run->name) + " at " + std::to_string(r.nowMs) +
                 " ms");
    EXPECT_EQ(inspect::StallText(inspect::AnalyzeStall(r.snapshot)),
              r.moment->text);
    // ExplainStall must give the same sentence as analysis and wording called one after the other,
    // so the two paths cannot drift apart unnoticed.
    EXPECT_EQ(inspect::ExplainStall(r.snapshot), r.moment->text);
  }
}

// Which lists to fill depends on the kind: fills and drains name their stages in waiting, while
// zero capacity and held clauses use noSpace and noData, and held ones also name the holders.
// Earlier lists that do not apply are passed as {} to reach the later ones.
StallClause Clause(Kind kind, int step, bool present,
                   std::vector<BufferId> buffers,
                   std::vector<StageId> waiting = {},
                   std::vector<StageId> noSpace = {},
                   std::vector<StageId> noData = {},
                   std::vector<StageId> holders = {}) {
  StallClause c;
  c.kind = kind;
  c.step = step;
  c.present = present;
  c.buffers = std::move(buffers);
  c.waiting = std::move(waiting);
  c.noSpace = std::move(noSpace);
  c.noData = std::move(noData);
  c.holders = std::move(holders);
  return c;
}

// With nothing else set, this describes a run that flows, as the Flowing case expects. Callers add
// stalled, paused and the causes themselves; the number shows up in the text only when the run is
// paused.
StallAnalysis Running(int live) {
  StallAnalysis a;
  a.liveWorkers = live;
  return a;
}

struct WordingCase {
  const char* name;
  StallAnalysis analysis;
  std::string chinese;
  std::string english;
};

// The cases are built in code because most analyses are filled in field by field before being
// copied into the list.
std::vector<WordingCase> WordingCases() {
  std::vector<WordingCase> out;
  StallAnalysis none;
  none.noRun = true;
  out.push_back(
      {"NoRun", none, "没有正在运行的线程。", "No thread is running."});
  out.push_back({"Flowing", Running(12),
                 "没有停滞：每个等待的线程都会被其他线程唤醒。",
                 "No stall: every waiting thread will be woken by another "
                 "thread."});
  StallAnalysis paused = Running(3);
  // Paused with no cause or chain must give the pause sentence alone, with no "此外" after it.
  paused.paused = paused.stalled = true;
  out.push_back({"Paused", paused,
                 "运行已暂停：全部 3 个线程都已挂起，按“继续”后才会接着运行。",
                 "The run is paused: all 3 threads are suspended and go on "
                 "only after Continue."});

  // Three steps: the last one opens with "最后", the second with "随后".
  StallAnalysis fill = Running(5);
  fill.stalled = true;
  fill.noThreads = {kGet};
  fill.chain = {Clause(Kind::kFill, 1, false, {kB4}, {kMove3}),
                Clause(Kind::kFill, 2, false, {kB2}, {kMove1}),
                Clause(Kind::kFill, 3, false, {kB1}, {kPut})};
  out.push_back(
      {"FillsInThreeSteps", fill,
       "Get 没有线程：Buffer4 满后 Move3 将一直等待空位，随后 Buffer2 "
       "会填满，Move1 也将一直等待空位，最后 Buffer1 会填满，Put "
       "也将一直等待空位。",
       "Get has no threads: once Buffer4 is full, Move3 will wait "
       "forever for a free place, then Buffer2 will fill up, Move1 "
       "will also wait forever for a free place, finally Buffer1 "
       "will fill up, Put will also wait forever for a free place."});

  // Two steps: the second is "随后", never "最后"; what is so already has no
  // lead.
  StallAnalysis drain = Running(8);
  drain.stalled = true;
  drain.noThreads = {kPut};
  // Step 2 appears twice, once present and once to come. Only the one to come gets "随后" or "then",
  // while both get "也" or "also" because they lie beyond step 1.
  drain.chain = {Clause(Kind::kDrain, 1, true, {kB1}, {kMove1, kMove2}),
                 Clause(Kind::kDrain, 2, true, {kB3}, {kMove4}),
                 Clause(Kind::kDrain, 2, false, {kB2, kB4}, {kMove3, kGet})};
  out.push_back(
      {"DrainsInTwoSteps", drain,
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，"
       "Buffer3 已空，Move4 也从此一直等待数据，随后 Buffer2、Buffer4 "
       "会被取空，Move3、Get 也将一直等待数据。",
       "Put has no threads: Buffer1 is empty, Move1 and Move2 wait "
       "from now on for an item, Buffer3 is empty, Move4 also waits "
       "from now on for an item, then Buffer2 and Buffer4 will run "
       "empty, Move3 and Get will also wait forever for an item."});

  // Paused as well, with a closed buffer and places kept to come.
  StallAnalysis held = Running(12);
  held.paused = held.stalled = true;
  held.zeroCapacity = {kB2};
  // The lead follows the step and not the kind: held at step 2 takes "随后", and the drain at step
  // 3, being last, takes "最后". After the pause sentence, the causes are joined on with "此外，" or
  // "Also, ".
  held.chain = {
      Clause(Kind::kZeroCapacity, 1, true, {kB2}, {}, {kMove1}, {kMove3}),
      Clause(Kind::kHeld, 2, false, {kB1}, {}, {kPut}, {kMove2}, {kMove1}),
      Clause(Kind::kDrain, 3, false, {kB3}, {kMove4})};
  out.push_back(
      {"PausedWithPlacesKeptToCome", held,
       "运行已暂停：全部 12 个线程都已挂起，按“继续”后才会接着运行。此外，"
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，随后 Buffer1 的全部位置终将被等待空位的 Move1 "
       "线程占住，Put 将一直等待空位，Move2 将一直等待数据，最后 Buffer3 "
       "会被取空，Move4 也将一直等待数据。",
       "The run is paused: all 12 threads are suspended and go on only after "
       "Continue. Also, Buffer2 has a capacity of 0: the threads of Move1 "
       "never get a free place, the threads of Move3 never get an item, then "
       "every place of Buffer1 will be taken by Move1 threads waiting for a "
       "free place, Put will wait forever for a free place, Move2 will wait "
       "forever for an item, finally Buffer3 will run empty, Move4 will also "
       "wait forever for an item."});

  // Places kept already, with a sentence that opens in lower case in
  // English, and stages cut off after a "；".
  StallAnalysis kept = Running(6);
  kept.stalled = true;
  // The chain starts at step 2 and no cause is set, so there is no "cause:" opening and the held
  // clause itself begins the sentence. That is why English has "Every place" here but "then every
  // place" in the case above.
  kept.chain = {
      Clause(Kind::kHeld, 2, true, {kB1}, {}, {kPut}, {kMove2}, {kMove1})};
  kept.cutOff = {kMove3};
  out.push_back({"PlacesKeptAndCutOff", kept,
                 "Buffer1 的全部位置已被等待空位的 Move1 线程占住，Put "
                 "从此一直等待空位，Move2 从此一直等待数据；Move3 "
                 "前后都已断流，最终将一直等待数据或空位。",
                 "Every place of Buffer1 is taken by Move1 threads waiting "
                 "for a free place, Put waits from now on for a free place, "
                 "Move2 waits from now on for an item; Move3 is cut off on "
                 "both sides and will end up waiting forever for an item or a "
                 "free place."});

  // Several causes of each kind.
  StallAnalysis causes = Running(4);
  causes.stalled = true;
  causes.noThreads = {kPut, kGet};
  causes.zeroCapacity = {kB2, kB3};
  // Three names test the joining of lists: "Move1, Move2 and Move4" in English, and "、" throughout
  // in Chinese. With no chain, the cut-off part follows the colon directly.
  causes.cutOff = {kMove1, kMove2, kMove4};
  out.push_back({"SeveralCauses", causes,
                 "Put、Get 没有线程，Buffer2、Buffer3 容量为 0：Move1、Move2、"
                 "Move4 前后都已断流，最终将一直等待数据或空位。",
                 "Put and Get have no threads, Buffer2 and Buffer3 have a "
                 "capacity of 0: Move1, Move2 and Move4 are cut off on both "
                 "sides and will end up waiting forever for an item or a free "
                 "place."});

  // Under a changed protocol: a cycle, a give-back left out and what a
  // stage without threads leads to, each a sentence of its own after the
  // pause, and a refusal last.
  using inspect::CycleParty;
  using inspect::StallObject;
  StallAnalysis broken = Running(9);
  broken.paused = broken.stalled = true;
  const StallObject lock1{kB1, port::ObjectKind::kBufferLock, 7};
  const StallObject free1{kB1, port::ObjectKind::kFreePlaces, 5};
  // Each party lists its threads, what they hold and what they wait for. Put #1 and Put #2 hold
  // the lock and want a free place; Move1 #1 holds nothing listed and wants that lock, so its
  // sentence part has no "holds".
  broken.deadlocks = {{{CycleParty{{"Put #1", "Put #2"}, {lock1}, free1},
                        CycleParty{{"Move1 #1"}, {}, lock1}}}};
  // The first stage list names whose protocols lack the signal, the second who goes short because
  // of it. They are equal here, so the expected text names Move3 and Move4 twice.
  broken.missingSignals = {
      {{kMove3, kMove4}, {kB4, SlotKind::kEmptySlots}, {kMove3, kMove4}}};
  broken.noThreads = {kGet};
  broken.chain = {Clause(Kind::kFill, 1, true, {kB4}, {kMove3, kMove4})};
  // The 10 is the maximum quoted in the text and the 2 is the number of refusals. The object's own
  // number, 12, does not appear in the sentence, nor do the 7 and 5 of the objects above.
  broken.refused = {
      {"Get #1", {kB4, port::ObjectKind::kFreePlaces, 12}, 10, 2}};
  out.push_back(
      {"ChangedProtocolWhilePaused", broken,
       "运行已暂停：全部 9 个线程都已挂起，按“继续”后才会接着运行。此外，"
       "Put #1、Put #2 持有 Buffer1 的锁，等待 Buffer1 的空位；Move1 #1 等待 "
       "Buffer1 的锁：互相等待，永远不会继续。Move3、Move4 的协议里没有 "
       "V(Buffer4.emptySlots)：Move3、Move4 永远得不到空位。Get "
       "没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位。Get #1 的 "
       "V(Buffer4.emptySlots) 被拒绝 2 次：Buffer4.emptySlots 已是最大值 "
       "10。",
       "The run is paused: all 9 threads are suspended and go on only after "
       "Continue. Also, Put #1 and Put #2 hold the lock of Buffer1 and wait "
       "for a free place of Buffer1; Move1 #1 waits for the lock of Buffer1: "
       "they wait for each other and will never go on. The protocols of "
       "Move3 and Move4 have no V(Buffer4.emptySlots): Move3 and Move4 never "
       "get a free place. Get has no threads: Buffer4 is full, Move3 and "
       "Move4 wait from now on for a free place. Get #1's "
       "V(Buffer4.emptySlots) was refused 2 times: Buffer4.emptySlots is "
       "already at its maximum of 10."});
  return out;
}

TEST(StallWordingTest, HandMadeAnalysesInBothLanguages) {
  for (const WordingCase& c : WordingCases()) {
    SCOPED_TRACE(c.name);
    // Calling without a language pins Chinese as the default; the next line asks for it by name
    // and must get the same text.
    EXPECT_EQ(inspect::StallText(c.analysis), c.chinese);
    EXPECT_EQ(inspect::StallText(c.analysis, Language::kChinese), c.chinese);
    EXPECT_EQ(inspect::StallText(c.analysis, Language::kEnglish), c.english);
  }
}

}  // namespace
}  // namespace varnel::testing
