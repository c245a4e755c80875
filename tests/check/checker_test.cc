// The checker's verdicts on small configurations whose shortest failing
// schedules are worked out by hand below, move by move.

#include <gtest/gtest.h>

#include "check/checker.h"
#include "check/search.h"
#include "check/verdict_text.h"

namespace varnel::check {
namespace {

using B = BufferId;
using S = StageId;

constexpr std::array<int, kStageCount> kOneEach = {1, 1, 1, 1, 1, 1};
constexpr BufferCapacities kCapacities1 = {1, 1, 1, 1};

Operation P(B b, SlotKind k) {
  return {k == SlotKind::kEmptySlots ? OperationKind::kWaitFree
                                     : OperationKind::kWaitFilled,
          b};
}
Operation V(B b, SlotKind k) {
  return {k == SlotKind::kEmptySlots ? OperationKind::kSignalFree
                                     : OperationKind::kSignalFilled,
          b};
}
Operation Lock(B b) { return {OperationKind::kLock, b}; }
Operation Unlock(B b) { return {OperationKind::kUnlock, b}; }
Operation Transfer() { return {OperationKind::kTransfer, B::Buffer1}; }
constexpr SlotKind kEmpty = SlotKind::kEmptySlots;
constexpr SlotKind kFull = SlotKind::kFullSlots;

Verdict Exhaustive(const Protocol& p, std::array<int, kStageCount> threads,
                   BufferCapacities caps) {
  SearchBounds bounds;
  bounds.seconds = 60;
  return SearchExhaustively(BuildModel(p, threads, caps), bounds);
}

std::vector<ScheduleMove> Moves(std::initializer_list<WorkerRef> refs) {
  std::vector<ScheduleMove> out;
  for (const WorkerRef& r : refs) out.push_back({r});
  return out;
}

TEST(CheckerVerdicts, StandardProtocolIsCleanInSmallConfigurations) {
  struct Case {
    std::array<int, kStageCount> threads;
    BufferCapacities caps;
  } cases[] = {
      {kOneEach, kCapacities1},
      {kOneEach, {2, 2, 2, 2}},
      {{2, 1, 1, 1, 1, 2}, {1, 1, 1, 2}},
      {{1, 2, 1, 2, 1, 1}, {1, 1, 1, 1}},
      {{2, 2, 2, 2, 2, 2}, kCapacities1},
  };
  for (const Case& c : cases) {
    const Verdict v = Exhaustive(StandardProtocol(), c.threads, c.caps);
    EXPECT_TRUE(v.exhaustive);
    EXPECT_EQ(v.problem.kind, ProblemKind::kNone);
    EXPECT_GT(v.states, 10u);
  }
}

// Put takes Buffer1's lock before it waits for a free place. One thread a
// stage, capacities 1: Put fills the one place (moves 1-3), takes the lock
// again (4); Move1 takes the filled place (5) and the free place of
// Buffer2 (6) and then waits for the lock Put holds, while Put waits for
// the free place only Move1 could give back. Nobody else has anything.
TEST(CheckerVerdicts, PutLockingBeforeWaitingDeadlocksInSixMoves) {
  Protocol p = StandardProtocol();
  p.stage(S::Put).operations = {Lock(B::Buffer1), P(B::Buffer1, kEmpty),
                                Transfer(), Unlock(B::Buffer1),
                                V(B::Buffer1, kFull)};
  const Verdict v = Exhaustive(p, kOneEach, kCapacities1);
  ASSERT_EQ(v.problem.kind, ProblemKind::kDeadlock);
  ASSERT_EQ(v.schedule.size(), 6u);
  EXPECT_EQ(std::vector<ScheduleMove>(v.schedule.begin(),
                                      v.schedule.begin() + 4),
            Moves({{S::Put, 0}, {S::Put, 0}, {S::Put, 0}, {S::Put, 0}}));
  // Moves 5 and 6 are one mover of Buffer1's, either of them.
  EXPECT_EQ(v.schedule[4], v.schedule[5]);
  const WorkerRef mover = v.schedule[4].worker;
  EXPECT_TRUE(mover.stage == S::Move1 || mover.stage == S::Move2);
  // Put owns the lock and waits for a free place; the mover waits for the
  // lock Put owns.
  ASSERT_EQ(v.positions.size(), 6u);
  const WorkerPosition& put = v.positions[0];
  EXPECT_TRUE(put.blocked);
  EXPECT_EQ(put.operation, 1);
  EXPECT_EQ(put.waitsFor, (ObjectRef{B::Buffer1, ObjectKind::kEmptySlots}));
  EXPECT_EQ(put.owns, (std::vector<ObjectRef>{{B::Buffer1, ObjectKind::kLock}}));
  const WorkerPosition& m =
      v.positions[WorkerIndex(BuildModel(p, kOneEach, kCapacities1), mover)];
  EXPECT_TRUE(m.waitsForOwnedLock);
  EXPECT_EQ(m.waitsFor, (ObjectRef{B::Buffer1, ObjectKind::kLock}));
  EXPECT_EQ(m.lockOwner, (WorkerRef{S::Put, 0}));
  EXPECT_EQ(m.operation, 2);
}

// Move1 without either lock, capacities 2. Put fills one place (moves
// 1-3), Move1 takes it and Buffer2's free place and begins its transfer
// (4, 5); Put takes the second free place (6) and its lock, and begins a
// transfer on Buffer1 while Move1's is still on (7).
TEST(CheckerVerdicts, Move1WithoutLocksRacesPutOnBuffer1) {
  Protocol p = StandardProtocol();
  p.stage(S::Move1).operations = {P(B::Buffer1, kFull), P(B::Buffer2, kEmpty),
                                  Transfer(), V(B::Buffer1, kEmpty),
                                  V(B::Buffer2, kFull)};
  const Verdict v = Exhaustive(p, kOneEach, {2, 2, 2, 2});
  ASSERT_EQ(v.problem.kind, ProblemKind::kRace);
  EXPECT_EQ(v.schedule.size(), 7u);
  EXPECT_EQ(v.problem.workers,
            (std::vector<WorkerRef>{{S::Put, 0}, {S::Move1, 0}}));
  EXPECT_EQ(v.problem.objects,
            (std::vector<ObjectRef>{{B::Buffer1, ObjectKind::kLock}}));
}

// With one place per buffer the semaphores alone keep every transfer of a
// buffer apart: the filled place is given back only after the transfer.
TEST(CheckerVerdicts, CapacityOneKeepsLocklessMove1ApartFromEveryone) {
  Protocol p = StandardProtocol();
  p.stage(S::Move1).operations = {P(B::Buffer1, kFull), P(B::Buffer2, kEmpty),
                                  Transfer(), V(B::Buffer1, kEmpty),
                                  V(B::Buffer2, kFull)};
  const Verdict v = Exhaustive(p, kOneEach, kCapacities1);
  EXPECT_TRUE(v.exhaustive);
  EXPECT_EQ(v.problem.kind, ProblemKind::kNone);
}

// Get gives a free place back twice. Capacities 1: its first V gives the
// one place back, the second finds the count at its maximum.
TEST(CheckerVerdicts, GetGivingBackTwiceIsRefusedAtTheMaximum) {
  Protocol p = StandardProtocol();
  p.stage(S::Get).operations.push_back(V(B::Buffer4, kEmpty));
  const Verdict v = Exhaustive(p, kOneEach, kCapacities1);
  ASSERT_EQ(v.problem.kind, ProblemKind::kRefusedRelease);
  EXPECT_FALSE(v.problem.notOwner);
  EXPECT_EQ(v.problem.workers, (std::vector<WorkerRef>{{S::Get, 0}}));
  EXPECT_EQ(v.problem.objects,
            (std::vector<ObjectRef>{{B::Buffer4, ObjectKind::kEmptySlots}}));
  // The refused V is Get's sixth operation, where it stands.
  EXPECT_EQ(v.positions.back().operation, 5);
}

// Get unlocks Buffer3, whose lock it never took: refused at once, the
// first time Get gets there.
TEST(CheckerVerdicts, UnlockingALockNotOwnedIsRefused) {
  Protocol p = StandardProtocol();
  p.stage(S::Get).operations.push_back(Unlock(B::Buffer3));
  const Verdict v = Exhaustive(p, kOneEach, kCapacities1);
  ASSERT_EQ(v.problem.kind, ProblemKind::kRefusedRelease);
  EXPECT_TRUE(v.problem.notOwner);
  EXPECT_EQ(v.problem.objects,
            (std::vector<ObjectRef>{{B::Buffer3, ObjectKind::kLock}}));
}

// Move1 takes Buffer2's lock before Buffer1's while Move3... no: two
// movers of opposite lock order. Move1 locks Buffer2 then Buffer1; a
// second Move1 thread cannot be the other side (same order), so Move3
// is made to lock Buffer4 then Buffer2 and Move4 Buffer4... Simplest
// circle: Put locks Buffer1 and then Buffer2; Move1 locks Buffer2 then
// Buffer1. Put (1: P; 2: lock B1, stops at lock B2) ... Move1 needs an
// item first, so the circle needs two items through Put.
TEST(CheckerVerdicts, OppositeLockOrdersMakeALockCycle) {
  Protocol p = StandardProtocol();
  p.stage(S::Put).operations = {P(B::Buffer1, kEmpty), Lock(B::Buffer1),
                                Lock(B::Buffer2), Transfer(),
                                Unlock(B::Buffer2), Unlock(B::Buffer1),
                                V(B::Buffer1, kFull)};
  p.stage(S::Move1).operations = {P(B::Buffer1, kFull), P(B::Buffer2, kEmpty),
                                  Lock(B::Buffer2), Lock(B::Buffer1),
                                  Transfer(), Unlock(B::Buffer1),
                                  V(B::Buffer1, kEmpty), Unlock(B::Buffer2),
                                  V(B::Buffer2, kFull)};
  const Verdict v = Exhaustive(p, kOneEach, {2, 2, 2, 2});
  ASSERT_TRUE(v.problem.kind == ProblemKind::kLockCycle ||
              v.problem.kind == ProblemKind::kDeadlock);
  // The circle's two locks come first.
  ASSERT_GE(v.problem.objects.size(), 2u);
  EXPECT_EQ(v.problem.objects[0].kind, ObjectKind::kLock);
  EXPECT_EQ(v.problem.objects[1].kind, ObjectKind::kLock);
  EXPECT_NE(v.problem.objects[0].buffer, v.problem.objects[1].buffer);
  EXPECT_EQ(v.problem.workers[0].stage == S::Put ? v.problem.workers[1].stage
                                                 : v.problem.workers[0].stage,
            S::Move1);
}

// A stage missing from the run leaves every other worker waiting at last:
// the checker calls that a deadlock, as the stall line does.
TEST(CheckerVerdicts, NoGetThreadEndsWithEveryoneBlocked) {
  const Verdict v =
      Exhaustive(StandardProtocol(), {1, 1, 1, 1, 1, 0}, kCapacities1);
  EXPECT_EQ(v.problem.kind, ProblemKind::kDeadlock);
}

TEST(CheckerVerdicts, RandomSearchFindsTheSwappedWaitsInTheDefaultRun) {
  Protocol p = StandardProtocol();
  p.stage(S::Put).operations = {Lock(B::Buffer1), P(B::Buffer1, kEmpty),
                                Transfer(), Unlock(B::Buffer1),
                                V(B::Buffer1, kFull)};
  const Model model = BuildModel(p, {2, 2, 2, 2, 2, 2}, {10, 10, 10, 10});
  SearchBounds bounds;
  bounds.seconds = 30;
  for (std::uint64_t seed : {1, 2, 3}) {
    const Verdict v = SearchRandomly(model, seed, bounds);
    EXPECT_EQ(v.problem.kind, ProblemKind::kDeadlock) << seed;
    EXPECT_FALSE(v.exhaustive);
    // Replaying the schedule from the start ends in the state reported.
    Machine m = InitialMachine(model);
    for (const ScheduleMove& move : v.schedule) {
      Advance(model, m, WorkerIndex(model, move.worker));
    }
    EXPECT_EQ(m, v.final);
  }
}

}  // namespace
}  // namespace varnel::check

namespace varnel::check {
namespace {

TEST(CheckerWording, VerdictsInBothLanguages) {
  Protocol swapped = StandardProtocol();
  swapped.stage(S::Put).operations = {Lock(B::Buffer1), P(B::Buffer1, kEmpty),
                                      Transfer(), Unlock(B::Buffer1),
                                      V(B::Buffer1, kFull)};
  Protocol doubleV = StandardProtocol();
  doubleV.stage(S::Get).operations.push_back(V(B::Buffer4, kEmpty));
  struct Case {
    Protocol protocol;
    std::array<int, kStageCount> threads;
    BufferCapacities caps;
    const char* chinese;
    const char* english;
  } cases[] = {
      // With one place per buffer the second thread of a stage always
      // waits at its first operation: two threads a stage give the same
      // states as one.
      {StandardProtocol(), {2, 2, 2, 2, 2, 2}, kCapacities1,
       "已检查全部 414 个状态：不会死锁，没有竞争，没有被拒绝的释放。",
       "All 414 states checked: no deadlock, no race, no refused release."},
      {swapped, kOneEach, kCapacities1,
       "找到死锁（第 6 步）：Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；"
       "Move1 #1 等待 Buffer1 的锁：互相等待，永远不会继续。",
       "Deadlock found (step 6): Put #1 holds the lock of Buffer1 and waits "
       "for the free places of Buffer1; Move1 #1 waits for the lock of "
       "Buffer1: they wait for each other and will never go on."},
      // Two places: Put fills both (moves 1-6) and takes the lock (7);
      // each Move1 thread takes an item and a place of Buffer2 (8-11).
      {swapped, {1, 2, 0, 1, 1, 1}, {2, 2, 2, 2},
       "找到死锁（第 11 步）：Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；"
       "Move1 #1、Move1 #2 等待 Buffer1 的锁：互相等待，永远不会继续。",
       "Deadlock found (step 11): Put #1 holds the lock of Buffer1 and waits "
       "for the free places of Buffer1; Move1 #1 and Move1 #2 wait for the "
       "lock of Buffer1: they wait for each other and will never go on."},
      // The first item's way to Get: Put 3 moves, a mover of Buffer1 5
      // (two waits, two locks, the end of its transfer), a mover of
      // Buffer2 or Buffer3 5, and Get 3, the last ending in its second V.
      {doubleV, kOneEach, kCapacities1,
       "找到被拒绝的释放（第 16 步）：Get #1 做 V(Buffer4.emptySlots) 时 "
       "Buffer4 的空位 已达最大值：释放被拒绝。",
       "Refused release found (step 16): Get #1 does V(Buffer4.emptySlots) "
       "while the free places of Buffer4 are at their maximum: the release "
       "is refused."},
  };
  for (const Case& c : cases) {
    const Verdict v = Exhaustive(c.protocol, c.threads, c.caps);
    EXPECT_EQ(VerdictText(v, c.protocol, Language::kChinese), c.chinese);
    EXPECT_EQ(VerdictText(v, c.protocol, Language::kEnglish), c.english);
  }
}

TEST(CheckerWording, LargeCountsAreGrouped) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1,000");
  EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
}

}  // namespace
}  // namespace varnel::check
