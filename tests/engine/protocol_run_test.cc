// The classic mistakes run on the simulated clock: each preset fails at the
// moment worked out by hand for a small pipeline, and the protocol record
// names the items duplicated and lost and the releases refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "protocol.h"
#include "protocol_record.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using port::Block;
using FK = ProtocolFault::Kind;

// A rig whose next run follows preset `name`.
void UsePreset(PipelineRig& rig, const char* name) {
  const ProtocolPreset* preset = FindPreset(name);
  ASSERT_NE(preset, nullptr) << name;
  ASSERT_EQ(rig.control.SetProtocol(
                std::make_shared<const Protocol>(preset->protocol)),
            RunControl::ProtocolChange::kSet);
}

port::WorkerId Worker(PipelineRig& rig, StageId stage, int slot = 0) {
  return rig.state.stage(stage).threads.threadSlots[slot].handle;
}

// Where a worker of the run stands, as the layer reports it.
struct Place {
  Block block;
  std::string waitingFor;  // "" unless blocked on an object
};
Place PlaceOf(PipelineRig& rig, StageId stage, int slot = 0) {
  const port::Snapshot snap = rig.env.Inspect();
  const port::WorkerInfo* w = PipelineRig::Find(snap, Worker(rig, stage, slot));
  if (w == nullptr) return {Block::kExited, ""};
  return {w->block, w->waitingFor};
}

ProtocolFindings Findings(PipelineRig& rig) {
  EXPECT_NE(rig.state.protocolRecord, nullptr);
  return rig.state.protocolRecord->Findings();
}

// End stops a stalled run like any other: every worker unwinds.
void ExpectEndLeavesNoWorker(PipelineRig& rig) {
  rig.control.End();
  rig.env.Settle();
  const port::Snapshot snap = rig.env.Inspect();
  for (const port::WorkerInfo& w : snap.workers)
    EXPECT_EQ(w.block, Block::kExited) << w.name;
  EXPECT_EQ(rig.state.totalThreads.load(), 0);
}

// Put locks Buffer1 and then waits for a free place: once Buffer1 (one
// place) holds an item, Put waits with the lock and Move1, which would
// make the place, waits for that lock.
//   0      Put locks, takes the place, places item 1, holds
//   500    Put unlocks, V(fullSlots); item 2 made; locks; waits for a place
//   1000   Move1 wakes, takes fullSlots and a place in Buffer2, waits for
//          the lock of Buffer1: stalled for ever
TEST(ProtocolRunTest, PutLockingBeforeItsWaitStallsWithMove1) {
  PipelineRig rig;
  UsePreset(rig, "Put 先加锁再等待空位");
  rig.SetCapacities({1, 10, 10, 10});
  rig.SetThreads({1, 1, 0, 0, 0, 0});
  rig.SetSpeeds({0, 1000, 0, 0, 0, 0});
  rig.control.Start();

  rig.env.RunFor(999);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).block, Block::kSemaphore);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).waitingFor, "Buffer1.emptySlots");
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), Worker(rig, StageId::Put));
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).block, Block::kSleeping);

  rig.env.RunFor(1);
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).block, Block::kMutex);
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).waitingFor, "Buffer1.lock");
  // Where each stands in its protocol: Put at P(Buffer1.emptySlots), the
  // second operation; Move1 at lock(Buffer1), the third.
  EXPECT_EQ(rig.state.protocolRecord->OperationOf(StageId::Put, 0), 1);
  EXPECT_EQ(rig.state.protocolRecord->OperationOf(StageId::Move1, 0), 2);

  rig.env.RunFor(60'000);
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).block, Block::kMutex);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).block, Block::kSemaphore);
  EXPECT_EQ(rig.List(BufferId::Buffer1).size(), 1u);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).itemIds, (std::deque<ItemId>{1}));
  EXPECT_TRUE(rig.List(BufferId::Buffer2).empty());
  EXPECT_TRUE(Findings(rig).faults.empty());
  ExpectEndLeavesNoWorker(rig);
}

// Move1 locks Buffer1 and then waits for data: with Buffer1 empty it waits
// with the lock, and Put, which would bring the data, waits for the lock.
//   0      Move1 locks Buffer1, waits for fullSlots
//   1000   Put wakes, makes item 1, takes a place, waits for the lock
TEST(ProtocolRunTest, Move1LockingBeforeItsWaitStallsWithPut) {
  PipelineRig rig;
  UsePreset(rig, "Move1 先加锁再等待数据");
  rig.SetThreads({1, 1, 0, 0, 0, 0});
  rig.SetSpeeds({1000, 0, 0, 0, 0, 0});
  rig.control.Start();

  rig.env.RunFor(999);
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).block, Block::kSemaphore);
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).waitingFor, "Buffer1.fullSlots");
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), Worker(rig, StageId::Move1));
  EXPECT_EQ(PlaceOf(rig, StageId::Put).block, Block::kSleeping);

  rig.env.RunFor(1);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).block, Block::kMutex);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).waitingFor, "Buffer1.lock");
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer1).emptySlots), 9);

  rig.env.RunFor(60'000);
  EXPECT_EQ(PlaceOf(rig, StageId::Put).block, Block::kMutex);
  EXPECT_TRUE(rig.List(BufferId::Buffer1).empty());
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 0);
  ExpectEndLeavesNoWorker(rig);
}

// Move3 never gives Buffer4 a filled place: its items pile up in Buffer4
// and Get waits for data that, by the semaphore, never arrives.
//   0..500     Put places item 1    500..1000  Move1 moves it
//   1000..1500 Move3 moves it into Buffer4, without V(Buffer4.fullSlots)
TEST(ProtocolRunTest, Move3WithoutItsSignalStarvesGet) {
  PipelineRig rig;
  UsePreset(rig, "Move3 漏掉 V(Buffer4.fullSlots)");
  rig.SetThreads({1, 1, 0, 1, 0, 1});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  rig.control.Start();

  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer4).count == 1; }, 10'000));
  EXPECT_EQ(rig.env.NowMs(), 1500);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer4).fullSlots), 0);

  rig.env.RunFor(60'000);
  // Ten items fill Buffer4's places; Get has taken none.
  EXPECT_EQ(rig.List(BufferId::Buffer4).size(), 10u);
  EXPECT_EQ(rig.Buf(BufferId::Buffer4).putCount, 10);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer4).fullSlots), 0);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer4).emptySlots), 0);
  EXPECT_EQ(PlaceOf(rig, StageId::Get).block, Block::kSemaphore);
  EXPECT_EQ(PlaceOf(rig, StageId::Get).waitingFor, "Buffer4.fullSlots");
  EXPECT_EQ(PlaceOf(rig, StageId::Move3).waitingFor, "Buffer4.emptySlots");
  EXPECT_EQ(rig.state.lastGetClock.load(), 0);
  ExpectEndLeavesNoWorker(rig);
}

// Two Move1 workers without the lock overlap on Buffer1. Put fills
// Buffer1 meanwhile (item k placed at 500(k-1), counted 500 later); both
// movers wake at 2000, both note item 1 and hold until 2500. The first to
// end removes item 1 and hands it on; the second removes item 2 and hands
// on item 1 as well. Their next transfers (4500..5000) do the same with
// items 3 and 4.
TEST(ProtocolRunTest, Move1WithoutLocksDuplicatesOneItemAndLosesAnother) {
  PipelineRig rig;
  UsePreset(rig, "Move1 不加锁");
  rig.SetThreads({1, 2, 0, 0, 0, 0});
  rig.SetSpeeds({0, 2000, 0, 0, 0, 0});
  rig.control.Start();

  rig.env.RunFor(2499);
  EXPECT_TRUE(Findings(rig).duplicated.empty());
  EXPECT_TRUE(rig.List(BufferId::Buffer2).empty());
  rig.env.RunFor(1);
  ProtocolFindings f = Findings(rig);
  EXPECT_EQ(f.duplicated, (std::vector<ItemId>{1}));
  EXPECT_EQ(f.lost, (std::vector<ItemId>{2}));
  EXPECT_EQ(rig.Buf(BufferId::Buffer2).itemIds, (std::deque<ItemId>{1, 1}));
  const std::vector<std::string> b2 = rig.List(BufferId::Buffer2);
  ASSERT_EQ(b2.size(), 2u);
  EXPECT_EQ(b2[0], b2[1]);
  EXPECT_EQ(b2[0], rig.view.Inserted(rig.Buf(BufferId::Buffer1).list)[0]);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).itemIds.front(), 3u);

  rig.env.RunFor(2500);  // to 5000
  f = Findings(rig);
  EXPECT_EQ(f.duplicated, (std::vector<ItemId>{1, 3}));
  EXPECT_EQ(f.lost, (std::vector<ItemId>{2, 4}));
  EXPECT_EQ(rig.Buf(BufferId::Buffer2).itemIds,
            (std::deque<ItemId>{1, 1, 3, 3}));
  // Each removed one entry: the counters still agree with the lists.
  EXPECT_FALSE(f.counters[0].Wrong());
  EXPECT_FALSE(f.counters[1].Wrong());
  EXPECT_TRUE(f.faults.empty());
  ExpectEndLeavesNoWorker(rig);
}

// Move1 without the lock overlaps Move2, which keeps the standard
// protocol: Move2 locks Buffer1 at 2000 and notes item 1; Move1 wakes at
// 2200 and, taking no lock, notes item 1 as well, still the oldest. Move2
// ends at 2500 (item 1 into Buffer3); Move1 ends at 2700, removes the
// oldest entry, now item 2, and hands on item 1 into Buffer2.
TEST(ProtocolRunTest, UnlockedMove1NotesItsItemWhenItsTransferBegins) {
  PipelineRig rig;
  UsePreset(rig, "Move1 不加锁");
  rig.SetThreads({1, 1, 1, 0, 0, 0});
  rig.SetSpeeds({0, 2200, 2000, 0, 0, 0});
  rig.control.Start();

  rig.env.RunFor(2699);
  EXPECT_EQ(rig.Buf(BufferId::Buffer3).itemIds, (std::deque<ItemId>{1}));
  EXPECT_TRUE(Findings(rig).duplicated.empty());
  rig.env.RunFor(1);
  const ProtocolFindings f = Findings(rig);
  EXPECT_EQ(f.duplicated, (std::vector<ItemId>{1}));
  EXPECT_EQ(f.lost, (std::vector<ItemId>{2}));
  EXPECT_EQ(rig.Buf(BufferId::Buffer2).itemIds, (std::deque<ItemId>{1}));
  EXPECT_EQ(rig.List(BufferId::Buffer2), rig.List(BufferId::Buffer3));
  ExpectEndLeavesNoWorker(rig);
}

// Get gives Buffer4 a free place twice per item. Move1 fills Buffer2 (two
// places) by 1500; Move3, pausing 5 s, takes one of Buffer4's places for
// its first item at 5000 and hands it on at 5500; Get takes it 5500..6000
// and gives back two places: the first fills Buffer4's free places to
// their maximum, the second is refused.
TEST(ProtocolRunTest, GetSignallingTwiceIsRefusedAtTheMaximum) {
  PipelineRig rig;
  UsePreset(rig, "Get 多做一次 V(Buffer4.emptySlots)");
  rig.SetCapacities({10, 2, 10, 10});
  rig.SetThreads({1, 1, 0, 1, 0, 1});
  rig.SetSpeeds({0, 0, 0, 5000, 0, 0});
  rig.control.Start();

  rig.env.RunFor(5999);
  EXPECT_TRUE(Findings(rig).faults.empty());
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer4).emptySlots), 9);
  rig.env.RunFor(1);
  const ProtocolFindings f = Findings(rig);
  ASSERT_EQ(f.faults.size(), 1u);
  EXPECT_EQ(f.faults[0],
            (ProtocolFault{FK::kRefusedSignal, StageId::Get, 0, 5,
                           BufferId::Buffer4, SlotKind::kEmptySlots, 6000}));
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer4).emptySlots), 10);
  // The layer records the refusal as an event of its own.
  const port::EventBatch batch = rig.env.DrainEvents();
  const int refused = static_cast<int>(std::count_if(
      batch.events.begin(), batch.events.end(), [&](const port::Event& e) {
        return e.kind == port::EventKind::kRefused &&
               e.object == rig.Buf(BufferId::Buffer4).emptySlots->id() &&
               e.worker == Worker(rig, StageId::Get);
      }));
  EXPECT_EQ(refused, 1);
  ExpectEndLeavesNoWorker(rig);
}

// Buffer1's fullSlots starts at 3 with nothing in Buffer1 and no Put:
// Move1 takes three items that do not exist (0..500, 500..1000,
// 1000..1500). Each hands on nothing, each V(Buffer1.emptySlots) is
// refused (the places were never taken), and the counters go wrong:
// Buffer1 counts -3, Buffer2 counts 3 with its list empty.
TEST(ProtocolRunTest, WrongInitialValueTakesItemsThatDoNotExist) {
  PipelineRig rig;
  UsePreset(rig, "Buffer1 的 fullSlots 初值为 3");
  rig.SetThreads({0, 1, 0, 0, 0, 0});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  rig.control.Start();
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer1).fullSlots), 3);

  rig.env.RunFor(60'000);
  const ProtocolFindings f = Findings(rig);
  std::vector<ProtocolFault> expected;
  for (std::int32_t at : {500, 1000, 1500}) {
    expected.push_back({FK::kTookNothing, StageId::Move1, 0, 4,
                        BufferId::Buffer1, SlotKind::kEmptySlots, at});
    expected.push_back({FK::kRefusedSignal, StageId::Move1, 0, 6,
                        BufferId::Buffer1, SlotKind::kEmptySlots, at});
  }
  EXPECT_EQ(f.faults, expected);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).count, -3);
  EXPECT_EQ(rig.Buf(BufferId::Buffer2).count, 3);
  EXPECT_EQ(rig.view.Text(rig.Buf(BufferId::Buffer1).countLabel),
            "Buffer1数据个数：-3");
  EXPECT_EQ(f.counters[0], (CounterReading{-3, 0}));
  EXPECT_EQ(f.counters[1], (CounterReading{3, 0}));
  EXPECT_TRUE(f.counters[1].Wrong());
  EXPECT_TRUE(rig.List(BufferId::Buffer2).empty());
  EXPECT_TRUE(f.duplicated.empty());
  EXPECT_TRUE(f.lost.empty());
  EXPECT_EQ(PlaceOf(rig, StageId::Move1).waitingFor, "Buffer1.fullSlots");
  ExpectEndLeavesNoWorker(rig);
}

// unlock of a lock the worker no longer owns is refused and changes
// nothing; the run goes on.
TEST(ProtocolRunTest, UnlockingTwiceIsRefusedAndTheRunGoesOn) {
  PipelineRig rig;
  Protocol p = StandardProtocol();
  auto& put = p.stage(StageId::Put).operations;
  put.insert(put.begin() + 3, {OperationKind::kUnlock, BufferId::Buffer1});
  ASSERT_EQ(rig.control.SetProtocol(std::make_shared<const Protocol>(p)),
            RunControl::ProtocolChange::kSet);
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  rig.control.Start();
  rig.env.RunFor(1000);
  const ProtocolFindings f = Findings(rig);
  ASSERT_EQ(f.faults.size(), 2u);
  EXPECT_EQ(f.faults[0],
            (ProtocolFault{FK::kRefusedUnlock, StageId::Put, 0, 4,
                           BufferId::Buffer1, SlotKind::kEmptySlots, 500}));
  EXPECT_EQ(f.faults[1].clockMs, 1000);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 2);
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), Worker(rig, StageId::Put));
  ExpectEndLeavesNoWorker(rig);
}

TEST(ProtocolRunTest, ProtocolChangesOnlyBetweenRuns) {
  PipelineRig rig;
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  const auto preset =
      std::make_shared<const Protocol>(FindPreset("Move1 不加锁")->protocol);
  rig.control.Start();
  EXPECT_EQ(rig.control.SetProtocol(preset),
            RunControl::ProtocolChange::kDuringRun);
  EXPECT_EQ(rig.state.protocol, nullptr);
  rig.control.End();
  EXPECT_EQ(rig.control.SetProtocol(preset), RunControl::ProtocolChange::kSet);
  EXPECT_EQ(rig.state.protocol, preset);

  // A protocol that cannot run changes nothing.
  Protocol bad = StandardProtocol();
  bad.initial[2].fullSlots = 11;
  EXPECT_EQ(rig.control.SetProtocol(std::make_shared<const Protocol>(bad)),
            RunControl::ProtocolChange::kInvalid);
  EXPECT_EQ(rig.state.protocol, preset);
  // The standard protocol is kept as none.
  EXPECT_EQ(rig.control.SetProtocol(
                std::make_shared<const Protocol>(StandardProtocol())),
            RunControl::ProtocolChange::kSet);
  EXPECT_EQ(rig.state.protocol, nullptr);
}

}  // namespace
}  // namespace varnel::testing
