// Random protocols (operations reordered, dropped, duplicated, added on any
// buffer, wrong initial values) on random small pipelines, on the
// simulated clock: whatever the protocol does, what holds for every
// protocol keeps holding at every whole second of the run:
//  * each list has as many entries as were placed into it minus those
//    taken out of it, and its item numbers match its entries;
//  * every item that entered Buffer1 is in a list, in a worker's hand,
//    consumed by Get, or marked lost, and a lost one is nowhere else;
//  * no semaphore holds more than its maximum or less than nothing;
// and End stops every worker of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "protocol.h"
#include "protocol_record.h"
#include "protocol_random.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

constexpr std::uint64_t kSeeds = 120;
constexpr int kSeconds = 30;

// Entries of each list as placed minus taken, from the calls the view saw
// (a delete of an empty list takes nothing).
std::map<int, int> EntriesByCalls(const StampedView& view) {
  std::map<int, int> n;
  for (const std::string& call : view.calls) {
    const auto open = call.find('(');
    const std::string op = call.substr(0, open);
    const int id = std::stoi(call.substr(open + 1));
    if (op == "InsertAtEnd") ++n[id];
    if (op == "DeleteFirst" && n[id] > 0) --n[id];
    if (op == "ResetContent") n[id] = 0;
  }
  return n;
}

struct Ledger {
  std::set<ItemId> made;      // entered Buffer1
  std::set<ItemId> consumed;  // taken out of Buffer4 by Get
};

std::string CheckSeed(std::uint64_t seed) {
  ProtocolRandom random(seed);
  PipelineRig rig;
  const RandomPipeline setup = random.Pipeline();
  rig.SetCapacities(setup.capacities);
  rig.SetThreads(setup.threads);
  rig.SetSpeeds(setup.speeds);
  const Protocol protocol = random.ProtocolFor(setup.capacities);
  if (rig.control.SetProtocol(std::make_shared<const Protocol>(protocol)) !=
      RunControl::ProtocolChange::kSet)
    return "the generator made a protocol that does not pass Validate";
  rig.control.Start();

  Ledger ledger;
  std::set<port::WorkerId> getters;
  for (int slot = 0; slot < setup.threads[5]; ++slot)
    getters.insert(rig.state.stage(StageId::Get).threads.threadSlots[slot].handle);

  for (int second = 1; second <= kSeconds; ++second) {
    rig.env.RunFor(1000);
    const std::string at = "at " + std::to_string(second) + " s: ";

    const port::EventBatch batch = rig.env.DrainEvents();
    if (batch.lost != 0) return at + "events were lost";
    for (const port::Event& e : batch.events) {
      if (e.kind == port::EventKind::kItemEntered && e.value == 0)
        ledger.made.insert(e.item);
      if (e.kind == port::EventKind::kItemLeft && e.value == 3 &&
          getters.count(e.worker) != 0 && e.item != kNoItem)
        ledger.consumed.insert(e.item);
    }

    const std::map<int, int> byCalls = EntriesByCalls(rig.view);
    std::multiset<ItemId> listed;
    for (BufferId b : kAllBuffers) {
      const BufferState& s = rig.Buf(b);
      const int entries = static_cast<int>(rig.List(b).size());
      const auto found = byCalls.find(s.list);
      const int expected = found == byCalls.end() ? 0 : found->second;
      if (entries != expected)
        return at + BufferName(b) + " has " + std::to_string(entries) +
               " entries, placed minus taken is " + std::to_string(expected);
      if (static_cast<int>(s.itemIds.size()) != entries)
        return at + BufferName(b) + " has " + std::to_string(entries) +
               " entries but " + std::to_string(s.itemIds.size()) +
               " item numbers";
      listed.insert(s.itemIds.begin(), s.itemIds.end());
    }

    const ProtocolFindings f = rig.state.protocolRecord->Findings();
    const std::set<ItemId> lost(f.lost.begin(), f.lost.end());
    const std::set<ItemId> inHand(f.inHand.begin(), f.inHand.end());
    if (lost.size() != f.lost.size()) return at + "an item marked lost twice";
    for (ItemId id : ledger.made) {
      const bool inList = listed.count(id) != 0;
      const bool held = inHand.count(id) != 0;
      const bool used = ledger.consumed.count(id) != 0;
      const bool gone = lost.count(id) != 0;
      if (!inList && !held && !used && !gone)
        return at + "item " + std::to_string(id) + " is nowhere";
      if (gone && (inList || held || used))
        return at + "item " + std::to_string(id) +
               " marked lost is still there";
    }
    for (ItemId id : lost)
      if (ledger.made.count(id) == 0)
        return at + "item " + std::to_string(id) + " lost but never made";

    for (const port::SemaphoreInfo& s : rig.env.Inspect().semaphores)
      if (s.count < 0 || s.count > s.maximum)
        return at + s.name + " holds " + std::to_string(s.count) + " of " +
               std::to_string(s.maximum);
  }

  rig.control.End();
  rig.env.Settle();
  for (const port::WorkerInfo& w : rig.env.Inspect().workers)
    if (w.block != port::Block::kExited) return w.name + " left after End";
  return "";
}

TEST(ProtocolRandomTest, InvariantsHoldForAnyProtocol) {
  int failures = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    const std::string failure = CheckSeed(seed);
    if (!failure.empty() && failures++ < 3)
      ADD_FAILURE() << "seed " << seed << " ("
                    << ProtocolRandom(seed).Describe() << "): " << failure;
  }
  EXPECT_EQ(failures, 0);
}

// The generator's protocols go wrong in the ways it is meant to show: some
// stall, some duplicate or lose items, some have releases refused.
TEST(ProtocolRandomTest, GeneratorReachesEveryKindOfFailure) {
  bool duplicated = false, lost = false, refused = false, wrongCount = false;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    ProtocolRandom random(seed);
    PipelineRig rig;
    const RandomPipeline setup = random.Pipeline();
    rig.SetCapacities(setup.capacities);
    rig.SetThreads(setup.threads);
    rig.SetSpeeds(setup.speeds);
    rig.control.SetProtocol(
        std::make_shared<const Protocol>(random.ProtocolFor(setup.capacities)));
    rig.control.Start();
    rig.env.RunFor(kSeconds * 1000);
    const ProtocolFindings f = rig.state.protocolRecord->Findings();
    duplicated |= !f.duplicated.empty();
    lost |= !f.lost.empty();
    for (const ProtocolFault& fault : f.faults)
      refused |= fault.kind == ProtocolFault::Kind::kRefusedSignal ||
                 fault.kind == ProtocolFault::Kind::kRefusedUnlock;
    for (const CounterReading& c : f.counters) wrongCount |= c.Wrong();
    rig.control.End();
  }
  EXPECT_TRUE(duplicated);
  EXPECT_TRUE(lost);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(wrongCount);
}

}  // namespace
}  // namespace varnel::testing
