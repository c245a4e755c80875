// What the layer does when a worker misuses its objects, on both Envs: a
// mutex taken again by its owner, a mutex given back by a worker that does
// not own it, a semaphore given back beyond its maximum; and workers
// waiting for each other's locks for ever, which Stop, StopEach and the
// Env's destructor still end.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "port/sim_env.h"
#include "port/sync_objects.h"
#include "port/thread_env.h"

namespace varnel::port {
namespace {

using namespace std::chrono_literals;

template <typename E>
class OwnershipTest : public ::testing::Test {};
using BothEnvs = ::testing::Types<SimEnv, ThreadEnv>;
TYPED_TEST_SUITE(OwnershipTest, BothEnvs);

// Runs `env` until `done` is set: on the simulated clock by driving it, on
// real threads by waiting for the workers.
void RunUntil(SimEnv& env, const std::atomic<bool>& done) {
  ASSERT_TRUE(env.RunUntil([&] { return done.load(); }, 600'000));
}
void RunUntil(ThreadEnv& env, const std::atomic<bool>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100us);  // only the polling interval
  ASSERT_TRUE(done.load()) << env.Inspect().ToString();
}

// Sleeps a millisecond at a time until `reached` holds for a snapshot.
void SleepUntil(Env& env, const std::function<bool(const Snapshot&)>& reached) {
  while (!reached(env.Inspect())) env.Sleep(1);
}

// The takes, give-backs and refusals on `objects`, as "<worker> <what>
// <object> <value>", worker and object named by `names`.
std::vector<std::string> OwnershipEvents(
    Env& env, const std::vector<std::pair<WorkerId, std::string>>& workers,
    const std::vector<std::pair<ObjectId, std::string>>& objects) {
  const auto nameOf = [](const auto& table, auto id) {
    for (const auto& [key, name] : table)
      if (key == id) return name;
    return std::string();
  };
  std::vector<std::string> out;
  for (const Event& e : env.DrainEvents().events) {
    const std::string object = nameOf(objects, e.object);
    if (object.empty()) continue;
    std::string what;
    if (e.kind == EventKind::kTook) what = "took";
    if (e.kind == EventKind::kGaveBack) what = "gave back";
    if (e.kind == EventKind::kRefused) what = "refused";
    if (what.empty()) continue;
    out.push_back(nameOf(workers, e.worker) + " " + what + " " + object + " " +
                  std::to_string(e.value));
  }
  return out;
}

// A mutex taken twice by its owner is owned twice: a waiter gets it only
// after the second give-back. A give-back by a worker that does not own it
// (free, or owned by another) is refused and changes nothing.
TYPED_TEST(OwnershipTest, AMutexTakenAgainIsFreeOnlyAfterAsManyGiveBacks) {
  TypeParam env;
  auto m = env.CreateMutex("m");
  auto ready = env.CreateSemaphore(0, 1, "ready");
  std::vector<bool> results;
  std::vector<Snapshot> snaps;
  std::atomic<bool> done{false};
  // b first: a looks at it.
  const WorkerId b = env.CreateWorker("b", [&] {
    env.Wait(*ready);
    env.Wait(*m);
    env.Sleep(1 << 30);
  });
  const WorkerId a = env.CreateWorker("a", [&] {
    results.push_back(env.Release(*m));  // free: refused
    env.Wait(*m);
    env.Wait(*m);  // its own already: at once
    env.Release(*ready);
    SleepUntil(env, [&](const Snapshot& s) {
      return s.FindWorker(b)->block == Block::kMutex;
    });
    snaps.push_back(env.Inspect());      // 0: taken twice, b waits
    results.push_back(env.Release(*m));  // once
    snaps.push_back(env.Inspect());      // 1: still a's, b still waits
    results.push_back(env.Release(*m));  // twice: free, b's turn
    SleepUntil(env, [&](const Snapshot& s) {
      return s.FindLock(m->id())->count == 1;
    });
    snaps.push_back(env.Inspect());      // 2: b's
    results.push_back(env.Release(*m));  // not a's: refused
    snaps.push_back(env.Inspect());      // 3: unchanged
    done = true;
    env.Sleep(1 << 30);
  });
  RunUntil(env, done);

  EXPECT_EQ(results, (std::vector<bool>{false, true, true, false}));
  ASSERT_EQ(snaps.size(), 4u);
  struct Expected {
    WorkerId owner;
    int count;
    std::vector<Holding> aHolds, bHolds;
    std::vector<WorkerId> waiters;
  };
  const Holding r{ready->id(), 1};  // b's unit of `ready`
  const std::vector<Expected> expected = {
      {a, 2, {{m->id(), 2}}, {r}, {b}},
      {a, 1, {{m->id(), 1}}, {r}, {b}},
      {b, 1, {}, {r, {m->id(), 1}}, {}},
      {b, 1, {}, {r, {m->id(), 1}}, {}},
  };
  for (std::size_t i = 0; i < snaps.size(); ++i) {
    SCOPED_TRACE("snapshot " + std::to_string(i) + "\n" + snaps[i].ToString());
    const LockInfo* lock = snaps[i].FindLock(m->id());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->owner, expected[i].owner);
    EXPECT_EQ(lock->count, expected[i].count);
    EXPECT_FALSE(lock->handedOver);
    EXPECT_EQ(lock->waiters, expected[i].waiters);
    EXPECT_EQ(snaps[i].FindWorker(a)->holds, expected[i].aHolds);
    EXPECT_EQ(snaps[i].FindWorker(b)->holds, expected[i].bHolds);
  }
  EXPECT_EQ(OwnershipEvents(env, {{a, "a"}, {b, "b"}}, {{m->id(), "m"}}),
            (std::vector<std::string>{
                "a refused m 0", "a took m 1", "a took m 2", "a gave back m 1",
                "a gave back m 0", "b took m 1", "a refused m 1"}));
}

// A give-back beyond a semaphore's maximum is refused: the count stays at
// the maximum, what the worker holds is the same, and the refusal is
// recorded with the count it found.
TYPED_TEST(OwnershipTest, AGiveBackBeyondTheMaximumIsRefusedAndChangesNothing) {
  TypeParam env;
  auto s = env.CreateSemaphore(1, 2, "s");
  auto other = env.CreateSemaphore(0, 1, "other");
  std::vector<bool> results;
  std::vector<Snapshot> snaps;
  std::atomic<bool> done{false};
  const WorkerId a = env.CreateWorker("a", [&] {
    env.Wait(*s);                            // 0 of 2, one unit held
    results.push_back(env.Release(*other));  // 1 of 1
    results.push_back(env.Release(*s));      // 1 of 2, the unit given back
    results.push_back(env.Release(*s));      // 2 of 2
    snaps.push_back(env.Inspect());
    results.push_back(env.Release(*s));      // refused
    results.push_back(env.Release(*other));  // refused
    snaps.push_back(env.Inspect());
    done = true;
    env.Sleep(1 << 30);
  });
  RunUntil(env, done);

  EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, false}));
  ASSERT_EQ(snaps.size(), 2u);
  for (const Snapshot& snap : snaps) {
    SCOPED_TRACE(snap.ToString());
    EXPECT_EQ(snap.FindSemaphore(s->id())->count, 2);
    EXPECT_EQ(snap.FindSemaphore(other->id())->count, 1);
    EXPECT_TRUE(snap.FindWorker(a)->holds.empty());
  }
  EXPECT_EQ(
      OwnershipEvents(env, {{a, "a"}}, {{s->id(), "s"}, {other->id(), "o"}}),
      (std::vector<std::string>{"a took s 0", "a gave back o 1",
                                "a gave back s 1", "a gave back s 2",
                                "a refused s 2", "a refused o 1"}));
}

// The threads of the process, or -1 where the system does not list them.
int ProcessThreads() {
#if defined(__linux__)
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return ec ? -1 : n;
#else
  return -1;
#endif
}

// Two workers each hold the lock the other waits for: neither ever goes
// on. Stopped one by one, all at once, or only by the Env's destructor,
// both unwind and no thread is left.
TYPED_TEST(OwnershipTest, WorkersWaitingForEachOthersLocksAreStillStopped) {
  enum class End { kStopEach, kStopOneByOne, kDestructor };
  for (End end : {End::kStopEach, End::kStopOneByOne, End::kDestructor}) {
    SCOPED_TRACE(static_cast<int>(end));
    const int threadsBefore = ProcessThreads();
    std::atomic<int> pastDeadlock{0};
    {
      TypeParam env;
      auto first = env.CreateMutex("first");
      auto second = env.CreateMutex("second");
      auto aHasFirst = env.CreateSemaphore(0, 1, "a has the first");
      auto go = env.CreateSemaphore(0, 1, "go");
      std::atomic<bool> deadlocked{false};
      const WorkerId a = env.CreateWorker("a", [&] {
        env.Wait(*first);
        env.Release(*aHasFirst);
        env.Wait(*go);  // b holds the second lock now
        env.Wait(*second);
        ++pastDeadlock;
      });
      const WorkerId b = env.CreateWorker("b", [&] {
        env.Wait(*aHasFirst);
        env.Wait(*second);
        env.Release(*go);
        env.Wait(*first);
        ++pastDeadlock;
      });
      const WorkerId watcher = env.CreateWorker("watcher", [&] {
        SleepUntil(env, [&](const Snapshot& s) {
          return s.FindWorker(a)->waitingOn == second->id() &&
                 s.FindWorker(b)->waitingOn == first->id();
        });
        deadlocked = true;
        env.Sleep(1 << 30);
      });
      RunUntil(env, deadlocked);
      if (end == End::kStopEach) env.StopEach({a, b, watcher});
      if (end == End::kStopOneByOne)
        for (WorkerId id : {a, b, watcher}) env.Stop(id);
      if (end != End::kDestructor) {
        const auto allExited = [&] {
          for (const WorkerInfo& w : env.Inspect().workers)
            if (w.block != Block::kExited) return false;
          return true;
        };
        if constexpr (std::is_same_v<TypeParam, SimEnv>) {
          EXPECT_TRUE(env.RunUntil(allExited, 1000));
        } else {
          const auto deadline = std::chrono::steady_clock::now() + 10s;
          while (!allExited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100us);  // only the polling interval
          EXPECT_TRUE(allExited()) << env.Inspect().ToString();
        }
      }
    }  // the destructor joins every thread
    EXPECT_EQ(pastDeadlock.load(), 0);
    EXPECT_EQ(ProcessThreads(), threadsBefore);
  }
}

}  // namespace
}  // namespace varnel::port
