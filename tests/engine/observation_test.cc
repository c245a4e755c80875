// What the layer tells an observer: typed identity, holdings and waiters in
// Inspect, and the event stream. The event stream is checked against the
// snapshot by folding the events into a model of their own (counts,
// owners, holdings, places), which must end where Inspect says the layer
// is.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "port/sim_env.h"
#include "port/sync_objects.h"
#include "port/thread_env.h"
#include "scaled_sleep_clock.h"

namespace varnel::port {
namespace {

using namespace std::chrono_literals;

// A small bounded buffer on the layer alone: producers take a free place
// and give a filled one, consumers the reverse, each under the lock.
struct MiniBuffer {
  std::shared_ptr<Semaphore> free;
  std::shared_ptr<Semaphore> filled;
  std::shared_ptr<Mutex> lock;

  MiniBuffer(Env& env, int capacity) {
    free = env.CreateSemaphore(capacity, capacity, "free",
                               {0, ObjectKind::kFreePlaces});
    filled = env.CreateSemaphore(0, capacity, "filled",
                                 {0, ObjectKind::kFilledPlaces, free->id()});
    lock = env.CreateMutex("lock", {0, ObjectKind::kBufferLock});
  }
};

void Produce(Env& env, MiniBuffer& b, int holdMs) {
  env.SetActivity(Activity::kWaiting);
  env.Wait(*b.free);
  env.Wait(*b.lock);
  env.SetActivity(Activity::kTransferring);
  env.Sleep(holdMs);
  env.CallOnWindowThread([] {});  // shows the item
  env.Release(*b.lock);
  env.Release(*b.filled);
  env.SetActivity(Activity::kPacing);
}

void Consume(Env& env, MiniBuffer& b, int holdMs) {
  env.SetActivity(Activity::kWaiting);
  env.Wait(*b.filled);
  env.Wait(*b.lock);
  env.SetActivity(Activity::kTransferring);
  env.Sleep(holdMs);
  env.Release(*b.lock);
  env.Release(*b.free);
  env.SetActivity(Activity::kPacing);
}

TEST(SnapshotTest, WorkersAndObjectsCarryTheirTags) {
  SimEnv env;
  MiniBuffer b(env, 2);
  env.CreateWorker("p", [&] { env.Sleep(1 << 30); }, {3, 7});
  env.Settle();
  const Snapshot s = env.Inspect();
  ASSERT_EQ(s.workers.size(), 1u);
  EXPECT_EQ(s.workers[0].tag.group, 3);
  EXPECT_EQ(s.workers[0].tag.slot, 7);
  const SemaphoreInfo* free = s.FindSemaphore(b.free->id());
  const SemaphoreInfo* filled = s.FindSemaphore(b.filled->id());
  ASSERT_NE(free, nullptr);
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(free->tag.kind, ObjectKind::kFreePlaces);
  EXPECT_EQ(filled->tag.kind, ObjectKind::kFilledPlaces);
  // The pair is linked both ways, though only the second named the first.
  EXPECT_EQ(filled->tag.partner, b.free->id());
  EXPECT_EQ(free->tag.partner, b.filled->id());
  EXPECT_EQ(s.FindLock(b.lock->id())->tag.kind, ObjectKind::kBufferLock);
  EXPECT_NE(b.free->id(), b.filled->id());
  EXPECT_NE(b.filled->id(), b.lock->id());
}

// A producer in its hold holds one free place and the lock; one who waits
// for the lock holds only its free place; the waiters of the lock and of
// the filled places are listed in the order they will be served, a
// suspended one last.
TEST(SnapshotTest, HoldingsAndWaitersInServingOrder) {
  SimEnv env;
  MiniBuffer b(env, 3);
  std::vector<WorkerId> producers;
  for (int i = 0; i < 3; ++i)
    producers.push_back(env.CreateWorker("p" + std::to_string(i), [&] {
      for (;;) Produce(env, b, 500);
    }));
  std::vector<WorkerId> consumers;
  for (int i = 0; i < 3; ++i)
    consumers.push_back(env.CreateWorker("c" + std::to_string(i), [&, i] {
      env.Sleep(100 + 10 * i);  // arrive one after another
      for (;;) Consume(env, b, 500);
    }));
  env.RunFor(200);
  env.Suspend(consumers[0]);
  Snapshot s = env.Inspect();
  const WorkerInfo* p0 = s.FindWorker(producers[0]);
  const WorkerInfo* p1 = s.FindWorker(producers[1]);
  EXPECT_EQ(p0->activity, Activity::kTransferring);
  EXPECT_EQ(p0->holds,
            (std::vector<Holding>{{b.free->id(), 1}, {b.lock->id(), 1}}));
  EXPECT_EQ(p1->block, Block::kMutex);
  EXPECT_EQ(p1->waitingOn, b.lock->id());
  EXPECT_EQ(p1->holds, (std::vector<Holding>{{b.free->id(), 1}}));
  EXPECT_EQ(s.FindLock(b.lock->id())->owner, producers[0]);
  EXPECT_EQ(s.FindLock(b.lock->id())->waiters,
            (std::vector<WorkerId>{producers[1], producers[2]}));
  EXPECT_EQ(s.FindSemaphore(b.filled->id())->waiters,
            (std::vector<WorkerId>{consumers[1], consumers[2], consumers[0]}));
  // The first producer gives its unit back as a filled place: it holds
  // nothing after its transfer.
  env.RunFor(400);
  s = env.Inspect();
  EXPECT_TRUE(s.FindWorker(producers[0])->holds.empty()) << s.ToString();
}

// Folds events into counts, owners, holdings and places.
struct EventModel {
  std::map<ObjectId, int> counts;
  std::map<ObjectId, WorkerId> owners;
  std::map<ObjectId, ObjectId> partners;
  std::map<WorkerId, std::vector<Holding>> holds;
  std::map<WorkerId, Block> blocks;
  std::map<WorkerId, Activity> activities;
  int took = 0;
  std::map<WorkerId, bool> inCall;  // posted a call not yet seen done
  std::int64_t lastTime = -1;
  bool timeWentBack = false;

  void Add(const Event& e, bool isLock) {
    if (e.time < lastTime) timeWentBack = true;
    lastTime = e.time;
    auto& h = holds[e.worker];
    switch (e.kind) {
      case EventKind::kTook:
        ++took;
        if (isLock) {
          owners[e.object] = e.worker;
        } else {
          counts[e.object] = e.value;
        }
        Hold(h, e.object, +1);
        break;
      case EventKind::kGaveBack:
        if (isLock) {
          if (e.value == 0) owners[e.object] = kNoWorker;  // taken as often
          Hold(h, e.object, -1);
        } else {
          counts[e.object] = e.value;
          if (!Hold(h, e.object, -1)) Hold(h, partners[e.object], -1);
        }
        break;
      case EventKind::kBlock:
        blocks[e.worker] = static_cast<Block>(e.detail);
        break;
      case EventKind::kCallPosted:
        blocks[e.worker] = Block::kViewCall;
        inCall[e.worker] = true;
        break;
      case EventKind::kCallDone:
        blocks[e.worker] = Block::kRunning;
        inCall[e.worker] = false;
        break;
      case EventKind::kActivity:
        activities[e.worker] = static_cast<Activity>(e.detail);
        break;
      default:
        break;
    }
  }

  static bool Hold(std::vector<Holding>& h, ObjectId object, int delta) {
    for (auto it = h.begin(); it != h.end(); ++it) {
      if (it->object != object) continue;
      it->units += delta;
      if (it->units == 0) h.erase(it);
      return true;
    }
    if (delta < 0) return false;
    h.push_back({object, delta});
    return true;
  }
};

template <typename E>
class EventStreamTest : public ::testing::Test {};
// The Env of a typed test; on real threads every sleep a hundredth as long.
template <typename E>
std::unique_ptr<E> MakeEnv() {
  return std::make_unique<E>();
}
template <>
std::unique_ptr<ThreadEnv> MakeEnv<ThreadEnv>() {
  return varnel::testing::MakeScaledThreadEnv(0.01);
}
using BothEnvs = ::testing::Types<SimEnv, ThreadEnv>;
TYPED_TEST_SUITE(EventStreamTest, BothEnvs);

// Every take and give-back, place and activity reaches the stream, in
// order: folded, the events end where Inspect says the layer is.
TYPED_TEST(EventStreamTest, FoldedEventsMatchTheSnapshot) {
  const std::unique_ptr<TypeParam> owned = MakeEnv<TypeParam>();
  TypeParam& env = *owned;
  MiniBuffer b(env, 2);
  std::vector<WorkerId> all;
  for (int i = 0; i < 3; ++i) {
    all.push_back(env.CreateWorker("p", [&] {
      for (;;) Produce(env, b, 500);
    }));
    all.push_back(env.CreateWorker("c", [&] {
      for (;;) Consume(env, b, 300);
    }));
  }
  EventModel model;
  model.partners[b.filled->id()] = b.free->id();
  model.partners[b.free->id()] = b.filled->id();
  const auto drain = [&] {
    EventBatch batch = env.DrainEvents();
    EXPECT_EQ(batch.lost, 0u);
    for (const Event& e : batch.events) model.Add(e, e.object == b.lock->id());
    return batch.unitUs;
  };
  if constexpr (std::is_same_v<TypeParam, SimEnv>) {
    for (int i = 0; i < 20; ++i) {
      env.RunFor(700);
      EXPECT_EQ(drain(), 1000);
    }
  } else {
    // Real threads: drain while they run, until plenty has happened, then
    // hold them all still to compare.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (model.took < 400 && std::chrono::steady_clock::now() < deadline) {
      env.RunPendingCalls();
      drain();
      std::this_thread::sleep_for(200us);  // only the polling interval
    }
    EXPECT_GE(model.took, 400);
  }
  for (WorkerId id : all) env.Suspend(id);
  if constexpr (std::is_same_v<TypeParam, ThreadEnv>) {
    // Suspended workers reach a checkpoint at once; wait for every one to
    // be parked there (none computing), then nothing changes.
    for (;;) {
      bool parked = true;
      for (const WorkerInfo& w : env.Inspect().workers)
        if (w.block == Block::kRunning || w.block == Block::kStarting)
          parked = false;
      if (parked) break;
      std::this_thread::yield();
    }
  }
  drain();
  const Snapshot s = env.Inspect();
  EXPECT_FALSE(model.timeWentBack);
  for (const SemaphoreInfo& sem : s.semaphores) {
    if (model.counts.count(sem.id)) {
      EXPECT_EQ(model.counts[sem.id], sem.count) << sem.name;
    }
  }
  for (const LockInfo& l : s.locks) {
    if (l.handedOver) continue;  // handed, not yet taken: no event yet
    EXPECT_EQ(model.owners[l.id], l.owner) << l.name;
  }
  int moving = 0;
  for (const WorkerInfo& w : s.workers) {
    std::vector<Holding> expected = w.holds;
    EXPECT_EQ(model.holds[w.id], expected) << w.name << "\n" << s.ToString();
    EXPECT_EQ(model.blocks[w.id], w.block) << w.name;
    EXPECT_EQ(model.inCall[w.id], w.block == Block::kViewCall) << w.name;
    EXPECT_EQ(model.activities[w.id], w.activity) << w.name;
    if (!w.holds.empty()) ++moving;
  }
  EXPECT_GT(moving, 0) << "the run should be caught mid-transfer somewhere";
}

// With nobody draining, the ring keeps the newest records and counts what
// it dropped; nothing the workers do waits for it.
TEST(EventStreamTest, FullRingDropsTheOldestAndCountsThem) {
  SimEnv env;
  auto never = env.CreateSemaphore(0, 1, "never");
  constexpr int kToggles = 20'000;
  env.CreateWorker("w", [&] {
    env.Sleep(1);
    for (int i = 0; i < kToggles; ++i)
      env.SetActivity(i % 2 == 0 ? Activity::kPacing : Activity::kWaiting);
    env.Wait(*never);
  });
  env.RunFor(0);
  env.DrainEvents();  // creation and the first park
  env.RunFor(5);
  const EventBatch batch = env.DrainEvents();
  ASSERT_FALSE(batch.events.empty());
  const std::uint64_t total = batch.events.size() + batch.lost;
  // The end of the sleep, the toggles, the park on `never`.
  EXPECT_EQ(total, static_cast<std::uint64_t>(kToggles) + 2);
  EXPECT_GT(batch.lost, 0u);
  // The newest survive: the last toggle, then the park.
  const Event& last = batch.events.back();
  EXPECT_EQ(last.kind, EventKind::kBlock);
  EXPECT_EQ(static_cast<Block>(last.detail), Block::kSemaphore);
  const Event& toggle = batch.events[batch.events.size() - 2];
  EXPECT_EQ(toggle.kind, EventKind::kActivity);
  EXPECT_EQ(static_cast<Activity>(toggle.detail), Activity::kWaiting);
  // A second drain finds nothing new.
  EXPECT_TRUE(env.DrainEvents().events.empty());
}

}  // namespace
}  // namespace varnel::port
