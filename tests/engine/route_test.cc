// Each stage's order of waits and give-backs, and what a worker of a run
// holds at every moment: the layer's own count of units taken and locks
// owned must agree with the place in its route where the worker stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using port::ObjectKind;

std::string Describe(const RouteObject& o) {
  std::string kind;
  switch (o.kind) {
    case ObjectKind::kFreePlaces:
      kind = "emptySlots";
      break;
    case ObjectKind::kFilledPlaces:
      kind = "fullSlots";
      break;
    case ObjectKind::kBufferLock:
      kind = "lock";
      break;
    default:
      kind = "?";
  }
  return std::string(BufferName(o.buffer)) + " " + kind;
}

std::string Describe(std::span<const RouteObject> objects) {
  std::string out;
  for (const RouteObject& o : objects) {
    if (!out.empty()) out += ", ";
    out += Describe(o);
  }
  return out;
}

std::string Describe(const std::vector<RouteObject>& objects) {
  return Describe(std::span<const RouteObject>(objects));
}

// The transfer protocol, written out once by hand.
TEST(StageRouteTest, WaitsAndGiveBacksInProtocolOrder) {
  struct Row {
    StageId stage;
    const char* waits;
    const char* giveBacks;
  };
  const Row rows[] = {
      {StageId::Put, "Buffer1 emptySlots, Buffer1 lock",
       "Buffer1 lock, Buffer1 fullSlots"},
      {StageId::Move1,
       "Buffer1 fullSlots, Buffer2 emptySlots, Buffer1 lock, Buffer2 lock",
       "Buffer1 lock, Buffer1 emptySlots, Buffer2 lock, Buffer2 fullSlots"},
      {StageId::Move2,
       "Buffer1 fullSlots, Buffer3 emptySlots, Buffer1 lock, Buffer3 lock",
       "Buffer1 lock, Buffer1 emptySlots, Buffer3 lock, Buffer3 fullSlots"},
      {StageId::Move3,
       "Buffer2 fullSlots, Buffer4 emptySlots, Buffer2 lock, Buffer4 lock",
       "Buffer2 lock, Buffer2 emptySlots, Buffer4 lock, Buffer4 fullSlots"},
      {StageId::Move4,
       "Buffer3 fullSlots, Buffer4 emptySlots, Buffer3 lock, Buffer4 lock",
       "Buffer3 lock, Buffer3 emptySlots, Buffer4 lock, Buffer4 fullSlots"},
      {StageId::Get, "Buffer4 fullSlots, Buffer4 lock",
       "Buffer4 lock, Buffer4 emptySlots"},
  };
  for (const Row& row : rows) {
    const StageRoute& r = RouteOf(row.stage);
    EXPECT_EQ(r.stage, row.stage);
    EXPECT_EQ(Describe(r.Waits()), row.waits) << StageName(row.stage);
    EXPECT_EQ(Describe(r.GiveBacks()), row.giveBacks) << StageName(row.stage);
  }
}

// The route object a snapshot's object stands for.
std::optional<RouteObject> RouteObjectOf(const port::Snapshot& s,
                                         port::ObjectId id) {
  port::ObjectTag tag;
  if (const port::SemaphoreInfo* sem = s.FindSemaphore(id)) {
    tag = sem->tag;
  } else if (const port::LockInfo* l = s.FindLock(id)) {
    tag = l->tag;
  } else {
    return std::nullopt;
  }
  const std::optional<BufferId> b = BufferOfObject(tag);
  if (!b) return std::nullopt;
  return RouteObject{*b, tag.kind};
}

// What a worker that waits for the n-th object of its route must hold: the
// ones before it; a worker in its hold holds them all; one pausing, none.
std::string WrongHoldings(const port::Snapshot& s) {
  std::ostringstream out;
  for (const port::WorkerInfo& w : s.workers) {
    const std::optional<StageId> stage = StageOfWorker(w);
    if (!stage || w.block == port::Block::kExited) continue;
    const auto waits = RouteOf(*stage).Waits();
    std::vector<RouteObject> held;
    for (const port::Holding& h : w.holds) {
      const auto o = RouteObjectOf(s, h.object);
      if (!o) continue;  // the file lock
      for (int u = 0; u < h.units; ++u) held.push_back(*o);
    }
    std::size_t expected = 0;
    bool known = true;
    if (w.block == port::Block::kSemaphore || w.block == port::Block::kMutex) {
      const auto o = RouteObjectOf(s, w.waitingOn);
      if (!o) continue;  // Put waiting for the file lock holds nothing
      expected = std::find(waits.begin(), waits.end(), *o) - waits.begin();
    } else if (w.activity == port::Activity::kTransferring &&
               w.block == port::Block::kSleeping) {
      expected = waits.size();
    } else if (w.activity == port::Activity::kPacing) {
      expected = 0;
    } else {
      known = false;  // between give-backs: covered by the event fold
    }
    if (!known) continue;
    const std::vector<RouteObject> want(waits.begin(),
                                        waits.begin() + expected);
    if (held != want)
      out << w.name << " holds [" << Describe(held) << "] but should hold ["
          << Describe(want) << "]\n";
  }
  return out.str();
}

TEST(StageRouteTest, EveryWorkerHoldsWhatItsPlaceInTheRouteSays) {
  PipelineRig rig;
  rig.SetThreads({3, 2, 2, 2, 2, 1});
  rig.SetSpeeds({0, 300, 0, 700, 100, 900});
  rig.SetCapacities({3, 2, 1, 2});
  rig.control.Start();
  std::string wrong;
  std::uint64_t checks = 0;
  int transferring = 0, waitingWithUnits = 0;
  rig.env.RunUntil(
      [&] {
        const port::Snapshot s = rig.env.Inspect();
        ++checks;
        for (const port::WorkerInfo& w : s.workers) {
          if (w.activity == port::Activity::kTransferring) ++transferring;
          if (w.block == port::Block::kMutex && !w.holds.empty())
            ++waitingWithUnits;
        }
        wrong = WrongHoldings(s);
        return !wrong.empty();
      },
      60'000);
  EXPECT_EQ(wrong, "");
  EXPECT_GT(checks, 1000u);
  EXPECT_GT(transferring, 0);
  EXPECT_GT(waitingWithUnits, 0);
}

}  // namespace
}  // namespace varnel::testing
