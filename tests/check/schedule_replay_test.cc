// Every problem the checker finds is replayed on the simulated clock, the
// workers held to the schedule it gives, and the run must end in the state
// the checker reported: the same workers waiting for the same objects, the
// same two transfers at once, the same release refused.

#include <gtest/gtest.h>

#include <memory>

#include "check/search.h"
#include "pipeline_rig.h"
#include "protocol.h"
#include "protocol_record.h"
#include "replay/schedule_gate.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using check::ProblemKind;

std::vector<replay::ScheduledMove> MovesOf(const check::Verdict& v) {
  std::vector<replay::ScheduledMove> out;
  for (const check::ScheduleMove& m : v.schedule) {
    out.push_back({m.worker.stage, m.worker.slot});
  }
  return out;
}

// What the layer names the object a checker position waits for.
std::string ObjectName(const check::ObjectRef& o) {
  const std::string b = BufferName(o.buffer);
  switch (o.kind) {
    case check::ObjectKind::kEmptySlots:
      return b + ".emptySlots";
    case check::ObjectKind::kFullSlots:
      return b + ".fullSlots";
    case check::ObjectKind::kLock:
      break;
  }
  return b + ".lock";
}

struct Case {
  const char* preset;
  std::array<int, kStageCount> threads;
  BufferCapacities capacities;
  ProblemKind expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.preset; }

class ScheduleReplay : public ::testing::TestWithParam<Case> {};

TEST_P(ScheduleReplay, EndsInTheStateTheCheckerReported) {
  const Case& c = GetParam();
  const ProtocolPreset* preset = FindPreset(c.preset);
  ASSERT_NE(preset, nullptr);
  check::SearchBounds bounds;
  bounds.seconds = 30;
  const check::Model model =
      check::BuildModel(preset->protocol, c.threads, c.capacities);
  const check::Verdict v = check::SearchExhaustively(model, bounds);
  ASSERT_EQ(v.problem.kind, c.expected);

  PipelineRig rig;
  ASSERT_EQ(rig.control.SetProtocol(
                std::make_shared<const Protocol>(preset->protocol)),
            RunControl::ProtocolChange::kSet);
  rig.SetThreads(c.threads);
  rig.SetCapacities(c.capacities);
  rig.SetSpeeds(kTeachingSpeeds);
  auto gate = std::make_shared<replay::ScheduleGate>(MovesOf(v));
  rig.state.moveGate = gate;
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil([&] { return gate->Done(); }, 3'600'000));

  auto worker = [&](const check::WorkerRef& w) {
    return rig.state.stage(w.stage).threads.threadSlots[w.slot].handle;
  };
  switch (c.expected) {
    case ProblemKind::kDeadlock: {
      // Every gate is open now; the workers go to the waits the checker
      // says they never leave, and stay there.
      rig.env.RunFor(60'000);
      const port::Snapshot snap = rig.env.Inspect();
      for (const check::WorkerPosition& p : v.positions) {
        const port::WorkerInfo* w = PipelineRig::Find(snap, worker(p.worker));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(p.waits);
        EXPECT_TRUE(w->block == port::Block::kSemaphore ||
                    w->block == port::Block::kMutex)
            << w->name;
        EXPECT_EQ(w->waitingFor, ObjectName(p.waitsFor)) << w->name;
      }
      break;
    }
    case ProblemKind::kRace: {
      // The two are inside their transfers at once.
      const port::Snapshot snap = rig.env.Inspect();
      for (const check::WorkerRef& r : v.problem.workers) {
        const port::WorkerInfo* w = PipelineRig::Find(snap, worker(r));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->activity, port::Activity::kTransferring) << w->name;
      }
      // Two takers of one source, let finish, hand the same item on twice
      // (Put placing an item while a mover takes the oldest loses nothing).
      const bool twoTakers = v.problem.workers[0].stage != StageId::Put &&
                             v.problem.workers[1].stage != StageId::Put;
      rig.env.RunFor(10'000);
      if (twoTakers) {
        EXPECT_FALSE(rig.state.protocolRecord->Findings().duplicated.empty());
      }
      break;
    }
    case ProblemKind::kRefusedRelease: {
      rig.env.Settle();
      const ProtocolFindings f = rig.state.protocolRecord->Findings();
      ASSERT_FALSE(f.faults.empty());
      const ProtocolFault& fault = f.faults.front();
      EXPECT_EQ(fault.stage, v.problem.workers[0].stage);
      EXPECT_EQ(fault.slot, v.problem.workers[0].slot);
      EXPECT_EQ(fault.buffer, v.problem.objects[0].buffer);
      EXPECT_EQ(fault.kind, v.problem.notOwner
                                ? ProtocolFault::Kind::kRefusedUnlock
                                : ProtocolFault::Kind::kRefusedSignal);
      break;
    }
    default:
      FAIL() << "no problem to replay";
  }
  rig.control.End();
  rig.env.Settle();
}

constexpr std::array<int, kStageCount> kOne = {1, 1, 1, 1, 1, 1};
constexpr std::array<int, kStageCount> kTwo = {2, 2, 2, 2, 2, 2};

INSTANTIATE_TEST_SUITE_P(
    Presets, ScheduleReplay,
    ::testing::Values(
        Case{"Put 先加锁再等待空位", kOne, {1, 1, 1, 1}, ProblemKind::kDeadlock},
        Case{"Put 先加锁再等待空位", kTwo, {2, 1, 1, 1}, ProblemKind::kDeadlock},
        Case{"Move1 先加锁再等待数据", kOne, {1, 1, 1, 1},
             ProblemKind::kDeadlock},
        Case{"Move3 漏掉 V(Buffer4.fullSlots)", kOne, {1, 1, 1, 1},
             ProblemKind::kDeadlock},
        Case{"Move1 不加锁", kOne, {2, 2, 2, 2}, ProblemKind::kRace},
        Case{"Move1 不加锁", kTwo, {2, 2, 2, 2}, ProblemKind::kRace},
        Case{"Get 多做一次 V(Buffer4.emptySlots)", kOne, {1, 1, 1, 1},
             ProblemKind::kRefusedRelease},
        Case{"Buffer1 的 fullSlots 初值为 3", kOne, {3, 1, 1, 1},
             ProblemKind::kRefusedRelease}));

}  // namespace
}  // namespace varnel::testing
