// What the stall analysis makes of a changed protocol: snapshots written
// by hand (who owns which lock, who waits for what, each semaphore's
// count) under the classic mistakes, the facts it must find, and the
// sentences that say them. Every expected value is written out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/run_history.h"
#include "inspect/stall_analysis.h"
#include "inspect/stall_explanation.h"
#include "inspect/stall_refusals.h"
#include "inspect/stall_wording.h"
#include "port/sim_env.h"
#include "protocol.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using inspect::AnalyzeStall;
using inspect::StallAnalysis;
using inspect::StallObject;
using port::ObjectKind;

constexpr BufferId kB1 = BufferId::Buffer1;
constexpr BufferId kB2 = BufferId::Buffer2;
constexpr BufferId kB3 = BufferId::Buffer3;
constexpr BufferId kB4 = BufferId::Buffer4;
constexpr ObjectKind kFree = ObjectKind::kFreePlaces;
constexpr ObjectKind kFilled = ObjectKind::kFilledPlaces;
constexpr ObjectKind kLock = ObjectKind::kBufferLock;

// A snapshot of a run with ten places in every buffer, built a fact at a
// time. Object ids: 100 + 3 * buffer for its free places, + 1 for its
// filled places, + 2 for its lock.
class Scene {
 public:
  Scene() {
    for (BufferId b : kAllBuffers) {
      const std::string name = BufferName(b);
      snap.semaphores.push_back(
          {name + ".emptySlots", 10, 10, Id(b, kFree), TagOfObject(b, kFree)});
      snap.semaphores.push_back({name + ".fullSlots", 0, 10, Id(b, kFilled),
                                 TagOfObject(b, kFilled)});
      snap.locks.push_back({name + ".lock", port::kNoWorker, Id(b, kLock),
                            TagOfObject(b, kLock)});
    }
  }
  static port::ObjectId Id(BufferId b, ObjectKind k) {
    const int offset = k == kFree ? 0 : k == kFilled ? 1 : 2;
    return 100 + 3 * static_cast<int>(b) + offset;
  }
  // `n` running workers of `stage`, slots 0..n-1.
  Scene& Workers(StageId stage, int n) {
    for (int slot = 0; slot < n; ++slot) {
      port::WorkerInfo w;
      w.id = static_cast<port::WorkerId>(snap.workers.size() + 1);
      w.name = std::string(StageName(stage)) + " #" + std::to_string(slot + 1);
      w.tag = TagOfWorker(stage, slot);
      w.block = port::Block::kRunning;
      snap.workers.push_back(w);
    }
    return *this;
  }
  Scene& Count(BufferId b, ObjectKind k, int count) {
    Sem(b, k).count = count;
    return *this;
  }
  // Worker `name` owns the lock of `b`.
  Scene& Owns(const std::string& name, BufferId b) {
    port::WorkerInfo& w = Worker(name);
    Lock(b).owner = w.id;
    w.holds.push_back({Id(b, kLock), 1});
    return *this;
  }
  Scene& Waits(const std::string& name, BufferId b, ObjectKind k) {
    port::WorkerInfo& w = Worker(name);
    w.waitingOn = Id(b, k);
    w.waitingTag = TagOfObject(b, k);
    if (k == kLock) {
      w.block = port::Block::kMutex;
      Lock(b).waiters.push_back(w.id);
    } else {
      w.block = port::Block::kSemaphore;
      Sem(b, k).waiters.push_back(w.id);
    }
    return *this;
  }

  port::Snapshot snap;

 private:
  port::WorkerInfo& Worker(const std::string& name) {
    for (port::WorkerInfo& w : snap.workers)
      if (w.name == name) return w;
    ADD_FAILURE() << "no worker " << name;
    return snap.workers.front();
  }
  port::SemaphoreInfo& Sem(BufferId b, ObjectKind k) {
    for (port::SemaphoreInfo& s : snap.semaphores)
      if (s.id == Id(b, k)) return s;
    return snap.semaphores.front();
  }
  port::LockInfo& Lock(BufferId b) {
    for (port::LockInfo& l : snap.locks)
      if (l.id == Id(b, kLock)) return l;
    return snap.locks.front();
  }
};

Scene EveryStage() {
  Scene s;
  for (StageId st : kAllStages) s.Workers(st, 2);
  return s;
}

// Put locks Buffer1 before it waits for a free place of it. Buffer1 is
// full; Put #1 holds the lock and waits for a place; every mover out of
// Buffer1 has its item's unit and waits for that lock, and so does Put #2.
Scene PutLocksFirst() {
  Scene s = EveryStage();
  s.Count(kB1, kFree, 0).Count(kB1, kFilled, 6);
  s.Owns("Put #1", kB1).Waits("Put #1", kB1, kFree);
  for (const char* w :
       {"Put #2", "Move1 #1", "Move1 #2", "Move2 #1", "Move2 #2"})
    s.Waits(w, kB1, kLock);
  return s;
}

// Move1 locks Buffer1 before it waits for an item of it. Buffer1 is
// empty: Move1 #1 holds the lock and waits for an item; both Put threads
// have their free place and wait for the lock, and so does Move1 #2;
// Move2 waits for an item.
Scene Move1LocksFirst() {
  Scene s = EveryStage();
  s.Count(kB1, kFree, 8);
  s.Owns("Move1 #1", kB1).Waits("Move1 #1", kB1, kFilled);
  for (const char* w : {"Put #1", "Put #2", "Move1 #2"}) s.Waits(w, kB1, kLock);
  s.Waits("Move2 #1", kB1, kFilled).Waits("Move2 #2", kB1, kFilled);
  return s;
}

// Move3 never gives back a filled place of Buffer4: its items fill
// Buffer4 without Get ever hearing of them.
Scene Move3WithoutV() {
  Scene s = EveryStage();
  s.Count(kB4, kFree, 0).Count(kB4, kFilled, 0);
  for (const char* w : {"Get #1", "Get #2"}) s.Waits(w, kB4, kFilled);
  for (const char* w : {"Move3 #1", "Move3 #2", "Move4 #1", "Move4 #2"})
    s.Waits(w, kB4, kFree);
  return s;
}

const Protocol& Preset(const char* name) {
  const ProtocolPreset* p = FindPreset(name);
  EXPECT_NE(p, nullptr) << name;
  static const Protocol standard = StandardProtocol();
  return p ? p->protocol : standard;
}

std::string ObjectNotation(const StallObject& o) {
  const char* kind = o.kind == kFree     ? "free"
                     : o.kind == kFilled ? "filled"
                                         : "lock";
  return std::string(kind) + "(" + BufferName(o.buffer) + ")";
}

// "cycle: Put #1 holds lock(Buffer1) waits free(Buffer1); Move1 #1 Move1 #2
// waits lock(Buffer1)", "missing V(Buffer4.fullSlots) in Move3 | Get",
// "stuck Put Move1".
std::vector<std::string> ProtocolNotation(const StallAnalysis& a) {
  std::vector<std::string> out;
  for (const inspect::DeadlockCycle& c : a.deadlocks) {
    std::string line = "cycle:";
    for (const inspect::CycleParty& p : c.parties) {
      line += line == "cycle:" ? " " : "; ";
      for (const std::string& w : p.workers)
        line += w + (&w == &p.workers.back() ? "" : " ");
      if (!p.holds.empty()) line += " holds";
      for (const StallObject& o : p.holds) line += " " + ObjectNotation(o);
      line += " waits " + ObjectNotation(p.waitsFor);
    }
    out.push_back(line);
  }
  for (const inspect::MissingSignal& m : a.missingSignals) {
    std::string line = "missing V(" +
                       SemaphoreName(m.semaphore.buffer, m.semaphore.slotKind) +
                       ") in";
    for (StageId s : m.stages) line += std::string(" ") + StageName(s);
    line += " |";
    for (StageId s : m.waiting) line += std::string(" ") + StageName(s);
    out.push_back(line);
  }
  std::string stuck = "stuck";
  for (StageId s : a.stuck) stuck += std::string(" ") + StageName(s);
  out.push_back(stuck);
  return out;
}

struct ProtocolCase {
  const char* name;
  Scene scene;
  const char* preset;
  std::vector<std::string> facts;
  std::string chinese;
  std::string english;
};

std::vector<ProtocolCase> ProtocolCases() {
  return {
      {"PutLocksFirst",
       PutLocksFirst(),
       "Put 先加锁再等待空位",
       {"cycle: Put #1 holds lock(Buffer1) waits free(Buffer1); Move1 #1 "
        "Move1 #2 Move2 #1 Move2 #2 waits lock(Buffer1)",
        "stuck Put Move1 Move2"},
       "Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；Move1 #1、Move1 #2、"
       "Move2 #1、Move2 #2 等待 Buffer1 的锁：互相等待，永远不会继续。",
       "Put #1 holds the lock of Buffer1 and waits for a free place of "
       "Buffer1; Move1 #1, Move1 #2, Move2 #1 and Move2 #2 wait for the lock "
       "of Buffer1: they wait for each other and will never go on."},
      // Move1 #2 waits behind the cycle but is no part of it; Move2 waits
      // for an item only Put could bring.
      {"Move1LocksFirst",
       Move1LocksFirst(),
       "Move1 先加锁再等待数据",
       {"cycle: Move1 #1 holds lock(Buffer1) waits filled(Buffer1); Put #1 "
        "Put #2 waits lock(Buffer1)",
        "stuck Put Move1 Move2"},
       "Move1 #1 持有 Buffer1 的锁，等待 Buffer1 的数据；Put #1、Put #2 "
       "等待 Buffer1 的锁：互相等待，永远不会继续。",
       "Move1 #1 holds the lock of Buffer1 and waits for an item of Buffer1; "
       "Put #1 and Put #2 wait for the lock of Buffer1: they wait for each "
       "other and will never go on."},
      // Get and Move4 wait for each other's semaphores, but only because
      // Move3 leaves its give-back out: that is what is named.
      {"Move3WithoutV",
       Move3WithoutV(),
       "Move3 漏掉 V(Buffer4.fullSlots)",
       {"missing V(Buffer4.fullSlots) in Move3 | Get", "stuck Move3 Move4 Get"},
       "Move3 的协议里没有 V(Buffer4.fullSlots)：Get 永远得不到数据。",
       "The protocol of Move3 has no V(Buffer4.fullSlots): Get never gets an "
       "item."},
      // The same waits under the standard protocol are said as always: it
      // cannot deadlock, so nothing of a cycle is looked for.
      {"StandardProtocolLooksForNoCycle",
       PutLocksFirst(),
       "标准协议",
       {"stuck"},
       "没有停滞：每个等待的线程都会被其他线程唤醒。",
       "No stall: every waiting thread will be woken by another thread."},
      // A lock whose owner still runs, a semaphore with units: no stall.
      {"WaitsThatEnd",
       [] {
         Scene s = EveryStage();
         s.Owns("Put #1", kB1).Waits("Move1 #1", kB1, kLock);
         s.Waits("Move3 #1", kB2, kFilled).Waits("Get #1", kB4, kFilled);
         return s;
       }(),
       "Put 先加锁再等待空位",
       {"stuck"},
       "没有停滞：每个等待的线程都会被其他线程唤醒。",
       "No stall: every waiting thread will be woken by another thread."},
  };
}

TEST(StallProtocolTest, FactsAndWordsOfHandMadeSnapshots) {
  for (const ProtocolCase& c : ProtocolCases()) {
    SCOPED_TRACE(c.name);
    const Protocol& protocol = Preset(c.preset);
    const StallAnalysis a = AnalyzeStall(c.scene.snap, protocol);
    EXPECT_EQ(ProtocolNotation(a), c.facts);
    EXPECT_EQ(a.stalled, !a.stuck.empty());
    EXPECT_EQ(inspect::StallText(a), c.chinese);
    EXPECT_EQ(inspect::StallText(a, Language::kEnglish), c.english);
  }
}

// The objects of a cycle carry the layer's ids, so a page can mark them.
TEST(StallProtocolTest, CycleObjectsAreTheLayersOwn) {
  const StallAnalysis a =
      AnalyzeStall(PutLocksFirst().snap, Preset("Put 先加锁再等待空位"));
  ASSERT_EQ(a.deadlocks.size(), 1u);
  const auto& parties = a.deadlocks[0].parties;
  ASSERT_EQ(parties.size(), 2u);
  EXPECT_EQ(parties[0].holds,
            (std::vector<StallObject>{{kB1, kLock, Scene::Id(kB1, kLock)}}));
  EXPECT_EQ(parties[0].waitsFor, (StallObject{kB1, kFree, 100}));
  EXPECT_EQ(parties[1].waitsFor, (StallObject{kB1, kLock, 102}));
}

// Refused give-backs as the run history saw them: named once per worker
// and object, with how often, in both languages, after whatever else the
// line says.
TEST(StallProtocolTest, RefusedGiveBacksFromTheHistory) {
  Scene scene = EveryStage();
  inspect::RunHistory history;
  history.Observe(scene.snap);
  port::EventBatch batch;
  for (int i = 0; i < 12; ++i) {
    port::Event e;
    e.kind = port::EventKind::kWorkerCreated;
    e.worker = static_cast<port::WorkerId>(i + 1);
    e.value = i / 2;
    e.detail = static_cast<std::uint8_t>(i % 2);
    batch.events.push_back(e);
  }
  const auto refused = [&](port::WorkerId w, port::ObjectId o) {
    port::Event e;
    e.time = 5;
    e.kind = port::EventKind::kRefused;
    e.worker = w;
    e.object = o;
    e.value = 10;
    batch.events.push_back(e);
  };
  refused(11, Scene::Id(kB4, kFree));  // Get #1
  refused(4, Scene::Id(kB1, kLock));   // Move1 #2
  refused(11, Scene::Id(kB4, kFree));
  refused(11, Scene::Id(kB4, kFree));
  history.Consume(batch);

  const std::vector<inspect::RefusedRelease> r =
      inspect::RefusedReleases(history);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], (inspect::RefusedRelease{
                      "Get #1", {kB4, kFree, Scene::Id(kB4, kFree)}, 10, 3}));
  EXPECT_EQ(r[1], (inspect::RefusedRelease{
                      "Move1 #2", {kB1, kLock, Scene::Id(kB1, kLock)}, 0, 1}));

  const Protocol& extraV = Preset("Get 多做一次 V(Buffer4.emptySlots)");
  EXPECT_EQ(inspect::ExplainStall(scene.snap, history, extraV),
            "没有停滞：每个等待的线程都会被其他线程唤醒。Get #1 的 "
            "V(Buffer4.emptySlots) 被拒绝 3 次：Buffer4.emptySlots "
            "已是最大值 10。Move1 #2 的 unlock(Buffer1) 被拒绝：它并不持有 "
            "Buffer1 的锁。");
  EXPECT_EQ(
      inspect::ExplainStall(scene.snap, history, extraV, Language::kEnglish),
      "No stall: every waiting thread will be woken by another thread. "
      "Get #1's V(Buffer4.emptySlots) was refused 3 times: "
      "Buffer4.emptySlots is already at its maximum of 10. Move1 #2's "
      "unlock(Buffer1) was refused: it does not hold the lock of "
      "Buffer1.");
  // The standard protocol never has a give-back refused; its line is the
  // one of the snapshot alone.
  EXPECT_EQ(inspect::ExplainStall(scene.snap, history, StandardProtocol()),
            inspect::ExplainStall(scene.snap));
}

// The same facts from the simulated layer itself, with workers that do
// the mistaken order: what the analysis reads of owners, waiters and
// refusals is what the layer reports.
TEST(StallProtocolTest, ACycleAndRefusalsOnTheSimulatedLayer) {
  port::SimEnv env;
  const auto tag = [](ObjectKind k) { return TagOfObject(kB1, k); };
  auto free = env.CreateSemaphore(0, 1, "Buffer1.emptySlots", tag(kFree));
  auto filled = env.CreateSemaphore(1, 1, "Buffer1.fullSlots", tag(kFilled));
  auto lock = env.CreateMutex("Buffer1.lock", tag(kLock));
  // Put #1 locks first, then finds Buffer1 full.
  env.CreateWorker(
      "Put #1",
      [&] {
        env.Wait(*lock);
        env.Wait(*free);
      },
      TagOfWorker(StageId::Put, 0));
  env.Settle();
  // Move1 #1 has its item's unit and waits for the lock; then gives back
  // a unit beyond the maximum and a lock it does not own.
  env.CreateWorker(
      "Move1 #1",
      [&] {
        env.Release(*filled);
        env.Release(*lock);
        env.Wait(*lock);
      },
      TagOfWorker(StageId::Move1, 0));
  env.RunFor(1'000);

  const port::Snapshot snap = env.Inspect();
  inspect::RunHistory history;
  history.Observe(snap);
  history.Consume(env.DrainEvents());

  const Protocol& putFirst = Preset("Put 先加锁再等待空位");
  StallAnalysis a = AnalyzeStall(snap, putFirst);
  EXPECT_EQ(ProtocolNotation(a),
            (std::vector<std::string>{
                "cycle: Put #1 holds lock(Buffer1) waits free(Buffer1); "
                "Move1 #1 waits lock(Buffer1)",
                "stuck Put Move1"}));
  const std::vector<inspect::RefusedRelease> refused =
      inspect::RefusedReleases(history);
  EXPECT_EQ(refused, (std::vector<inspect::RefusedRelease>{
                         {"Move1 #1", {kB1, kFilled, filled->id()}, 1, 1},
                         {"Move1 #1", {kB1, kLock, lock->id()}, 0, 1}}));
  // Only the cycle and the refusals, without what the stages with no
  // threads lead to.
  StallAnalysis said;
  said.liveWorkers = a.liveWorkers;
  said.deadlocks = a.deadlocks;
  said.refused = refused;
  EXPECT_EQ(inspect::StallText(said),
            "Put #1 持有 Buffer1 的锁，等待 Buffer1 的空位；Move1 #1 等待 "
            "Buffer1 的锁：互相等待，永远不会继续。Move1 #1 的 "
            "V(Buffer1.fullSlots) 被拒绝：Buffer1.fullSlots 已是最大值 1。"
            "Move1 #1 的 unlock(Buffer1) 被拒绝：它并不持有 Buffer1 的锁。");
}

}  // namespace
}  // namespace varnel::testing
