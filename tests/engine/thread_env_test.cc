// The real-thread Env at the moments where its wake-up and hand-over code
// decides: N waiters of a semaphore or a mutex, and the one woken by a
// give-back suspended, stopped, or suspended and resumed before it runs;
// Stop while a view call is pending or being carried out; Sleep(0).
//
// The command that interferes is given by the releasing worker itself, in
// the same computation as its give-back, so it always lands between the
// wake-up and the woken worker's first step: no timing decides the case.
// The test thread then waits until the workers have settled, which a
// correct layer always reaches; a lost wake-up never settles and fails at
// the deadline, printing what every worker was doing.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "port/sim_env.h"
#include "port/sync_objects.h"
#include "port/thread_env.h"

namespace varnel::port {
namespace {

using namespace std::chrono_literals;

// Waits until `settled` holds for a snapshot; false (with the snapshot
// printed) when it has not after a generous time.
bool Settles(Env& env, const std::function<bool(const Snapshot&)>& settled,
             std::string* dump) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    const Snapshot s = env.Inspect();
    if (settled(s)) return true;
    if (std::chrono::steady_clock::now() > deadline) {
      *dump = s.ToString();
      return false;
    }
    std::this_thread::sleep_for(50us);  // only the polling interval
  }
}

bool ParkedOn(const Snapshot& s, WorkerId id, ObjectId object) {
  const WorkerInfo* w = s.FindWorker(id);
  return w != nullptr && w->waitingOn == object && w->block != Block::kRunning;
}

enum class Interference { kSuspend, kStop, kSuspendThenResume };

const char* Name(Interference i) {
  switch (i) {
    case Interference::kSuspend:
      return "Suspend";
    case Interference::kStop:
      return "Stop";
    case Interference::kSuspendThenResume:
      return "SuspendThenResume";
  }
  return "?";
}

struct WakeCase {
  int waiters;
  Interference interference;
  bool mutex;
};

std::string CaseName(const ::testing::TestParamInfo<WakeCase>& info) {
  return std::string(info.param.mutex ? "Mutex" : "Semaphore") +
         std::to_string(info.param.waiters) + "Waiters" +
         Name(info.param.interference);
}

// The waiters W1..WN park in order on one object; the releaser R frees it
// (one unit, or the mutex it holds) and at once interferes with W1, the one
// the layer wakes. Whoever gets through records itself and parks on
// `never`.
class WokenWaiterTest : public ::testing::TestWithParam<WakeCase> {};

TEST_P(WokenWaiterTest, TheUnitOrLockReachesExactlyTheRightWaiter) {
  const WakeCase c = GetParam();
  ThreadEnv env;
  auto sem = env.CreateSemaphore(0, 1, "sem");
  auto m = env.CreateMutex("m");
  auto never = env.CreateSemaphore(0, 1, "never");
  auto rParked = env.CreateSemaphore(0, 1, "r parked");
  const ObjectId object = c.mutex ? m->id() : sem->id();
  std::vector<int> passed;  // written under the layer lock
  std::vector<WorkerId> waiters;

  // R takes the mutex first, so the waiters queue behind it.
  WorkerId r = kNoWorker;
  std::atomic<WorkerId> first{kNoWorker};
  auto release = env.CreateSemaphore(0, 1, "release");
  r = env.CreateWorker("R", [&] {
    if (c.mutex) env.Wait(*m);
    env.Wait(*release);
    // One computation: the give-back wakes W1, the command reaches it
    // before it can run.
    if (c.mutex) {
      env.Release(*m);
    } else {
      env.Release(*sem);
    }
    const WorkerId w1 = first.load();
    switch (c.interference) {
      case Interference::kSuspend:
        env.Suspend(w1);
        break;
      case Interference::kStop:
        env.Stop(w1);
        break;
      case Interference::kSuspendThenResume:
        env.Suspend(w1);
        env.Resume(w1);
        break;
    }
    env.Wait(*never);
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, r, release->id()); },
      &dump))
      << dump;
  for (int i = 0; i < c.waiters; ++i) {
    const WorkerId id = env.CreateWorker("W" + std::to_string(i + 1), [&] {
      if (c.mutex) {
        env.Wait(*m);
      } else {
        env.Wait(*sem);
      }
      passed.push_back(1);
      env.Wait(*never);
    });
    waiters.push_back(id);
    ASSERT_TRUE(Settles(
        env, [&](const Snapshot& s) { return ParkedOn(s, id, object); }, &dump))
        << dump;
  }
  first = waiters[0];
  // R goes: a unit of `release` lets it run its one computation.
  auto starter = env.CreateWorker("starter", [&] {
    env.Release(*release);
    env.Wait(*never);
  });

  // Who must get through: W1 unless it was suspended or stopped, then W2.
  const bool w1Held = c.interference != Interference::kSuspendThenResume;
  WorkerId expected = kNoWorker;
  if (!w1Held) {
    // A mutex handed to W1 and taken back by the suspension went on to
    // W2; a semaphore unit was never taken from W1.
    expected = c.mutex && c.waiters >= 2 ? waiters[1] : waiters[0];
  } else if (c.waiters >= 2) {
    expected = waiters[1];
  }

  // Settled: R and the starter parked on `never`; whoever got through
  // parked on `never`; nobody can take what is free.
  const auto settled = [&](const Snapshot& s) {
    if (!ParkedOn(s, r, never->id()) || !ParkedOn(s, starter, never->id()))
      return false;
    for (WorkerId id : waiters) {
      const WorkerInfo* w = s.FindWorker(id);
      if (w == nullptr) return false;
      if (w->block == Block::kExited) continue;
      if (w->block == Block::kRunning || w->block == Block::kStarting)
        return false;
      if (w->waitingOn == object && !w->suspended) {
        // Still waiting although it could be served.
        if (!c.mutex && s.FindSemaphore(object)->count > 0) return false;
        if (c.mutex && s.FindLock(object)->owner == kNoWorker) return false;
        if (c.mutex && s.FindLock(object)->owner == id) return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(Settles(env, settled, &dump)) << dump;

  const Snapshot s = env.Inspect();
  std::vector<WorkerId> through;
  for (WorkerId id : waiters)
    if (ParkedOn(s, id, never->id())) through.push_back(id);
  if (expected == kNoWorker) {
    EXPECT_TRUE(through.empty()) << s.ToString();
    // The unit or lock is still free for whoever comes next.
    if (c.mutex) {
      EXPECT_EQ(s.FindLock(object)->owner, kNoWorker) << s.ToString();
    } else {
      EXPECT_EQ(s.FindSemaphore(object)->count, 1) << s.ToString();
    }
  } else {
    EXPECT_EQ(through, std::vector<WorkerId>{expected}) << s.ToString();
    if (c.mutex) {
      EXPECT_EQ(s.FindLock(object)->owner, expected) << s.ToString();
    } else {
      EXPECT_EQ(s.FindSemaphore(object)->count, 0) << s.ToString();
    }
  }
  const WorkerInfo* w1 = s.FindWorker(waiters[0]);
  if (c.interference == Interference::kStop) {
    EXPECT_EQ(w1->block, Block::kExited);
    EXPECT_TRUE(w1->holds.empty()) << "a stopped waiter takes nothing";
  }
  // Read while every worker is parked: the last Inspect ordered it.
  EXPECT_EQ(passed.size(), through.size());
  if (c.interference == Interference::kSuspend) {
    EXPECT_TRUE(w1->suspended);
    EXPECT_EQ(w1->waitingOn, object);
    // Resumed alone, W1 is served once the object is free.
    env.Resume(waiters[0]);
    if (expected == kNoWorker) {
      ASSERT_TRUE(Settles(
          env,
          [&](const Snapshot& t) {
            return ParkedOn(t, waiters[0], never->id());
          },
          &dump))
          << dump;
    }
  }
}

std::vector<WakeCase> AllWakeCases() {
  std::vector<WakeCase> cases;
  for (bool mutex : {false, true})
    for (int n : {1, 2, 3})
      for (Interference i : {Interference::kSuspend, Interference::kStop,
                             Interference::kSuspendThenResume})
        cases.push_back({n, i, mutex});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ThreadEnv, WokenWaiterTest,
                         ::testing::ValuesIn(AllWakeCases()), CaseName);

// A freed mutex goes to the worker that has waited longest, not to the
// running worker that frees it and at once asks again.
TEST(ThreadEnvHandOver, FreedMutexGoesToTheLongestWaiterNotTheRunner) {
  ThreadEnv env;
  auto m = env.CreateMutex("m");
  auto never = env.CreateSemaphore(0, 1, "never");
  auto go = env.CreateSemaphore(0, 1, "go");
  std::vector<std::string> order;  // written under the layer lock
  const WorkerId runner = env.CreateWorker("runner", [&] {
    env.Wait(*m);
    env.Wait(*go);
    env.Release(*m);
    env.Wait(*m);  // asks again in the same computation
    order.push_back("runner");
    env.Wait(*never);
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, runner, go->id()); },
      &dump))
      << dump;
  const WorkerId waiter = env.CreateWorker("waiter", [&] {
    env.Wait(*m);
    order.push_back("waiter");
    env.Sleep(1);
    env.Release(*m);
    env.Wait(*never);
  });
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, waiter, m->id()); },
      &dump))
      << dump;
  env.CreateWorker("starter", [&] {
    env.Release(*go);
    env.Wait(*never);
  });
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        return ParkedOn(s, runner, never->id()) &&
               ParkedOn(s, waiter, never->id());
      },
      &dump))
      << dump;
  EXPECT_EQ(order, (std::vector<std::string>{"waiter", "runner"}));
}

// A worker suspended while it computes stops at its very next checkpoint:
// its give-back waits for Resume.
TEST(ThreadEnvCheckpoints, SuspendedWhileComputingStopsAtTheNextCheckpoint) {
  ThreadEnv env;
  auto sem = env.CreateSemaphore(0, 1, "sem");
  auto go = env.CreateSemaphore(0, 1, "go");
  auto never = env.CreateSemaphore(0, 1, "never");
  std::atomic<WorkerId> self{kNoWorker};
  const WorkerId w = env.CreateWorker("w", [&] {
    env.Wait(*go);
    env.Suspend(self.load());  // itself, in the middle of a computation
    env.Release(*sem);
    env.Wait(*never);
  });
  self = w;
  env.CreateWorker("starter", [&] {
    env.Release(*go);
    env.Wait(*never);
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        const WorkerInfo* i = s.FindWorker(w);
        return i->block == Block::kSuspended || ParkedOn(s, w, never->id());
      },
      &dump))
      << dump;
  EXPECT_EQ(env.Inspect().FindWorker(w)->block, Block::kSuspended);
  EXPECT_EQ(env.Inspect().FindSemaphore(sem->id())->count, 0);
  env.Resume(w);
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& t) { return ParkedOn(t, w, never->id()); },
      &dump))
      << dump;
  EXPECT_EQ(env.Inspect().FindSemaphore(sem->id())->count, 1);
}

// The same with the order made certain: a first worker suspends the second
// while the second is parked in a sleep that is over; the second must not
// go on to its give-back.
TEST(ThreadEnvCheckpoints, SuspendedSleeperDoesNotGoOnWhenItsSleepEnds) {
  ThreadEnv env;
  auto sem = env.CreateSemaphore(0, 1, "sem");
  auto never = env.CreateSemaphore(0, 1, "never");
  const WorkerId w = env.CreateWorker("w", [&] {
    env.Sleep(1);
    env.Release(*sem);
    env.Wait(*never);
  });
  env.Suspend(w);
  std::string dump;
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        const WorkerInfo* i = s.FindWorker(w);
        return (i->block == Block::kSleeping || i->block == Block::kStarting ||
                i->block == Block::kSuspended) &&
               i->suspended;
      },
      &dump))
      << dump;
  // However long it stays suspended, the unit is not given.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(1ms);
    ASSERT_EQ(env.Inspect().FindSemaphore(sem->id())->count, 0);
  }
  env.Resume(w);
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, w, never->id()); },
      &dump))
      << dump;
  EXPECT_EQ(env.Inspect().FindSemaphore(sem->id())->count, 1);
}

// Stop while the view call is pending: it is discarded, never carried
// out, and the worker unwinds.
TEST(ThreadEnvViewCalls, StopDiscardsAPendingCall) {
  ThreadEnv env;
  std::atomic<int> ran{0};
  std::atomic<bool> after{false};
  const WorkerId w = env.CreateWorker("caller", [&] {
    env.CallOnWindowThread([&] { ++ran; });
    after = true;
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [](const Snapshot& s) { return s.pendingViewCalls == 1; }, &dump))
      << dump;
  env.Stop(w);
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        return s.FindWorker(w)->block == Block::kExited;
      },
      &dump))
      << dump;
  env.RunPendingCalls();
  EXPECT_EQ(ran.load(), 0);
  EXPECT_FALSE(after.load());
  EXPECT_EQ(env.Inspect().pendingViewCalls, 0u);
  const EventBatch events = env.DrainEvents();
  EXPECT_TRUE(std::any_of(
      events.events.begin(), events.events.end(), [&](const Event& e) {
        return e.kind == EventKind::kCallDropped && e.worker == w;
      }));
}

// Stop while the call is being carried out: the call finishes on the
// window thread, then the worker unwinds without taking another step.
TEST(ThreadEnvViewCalls, StopDuringTheCallLetsItFinishThenUnwinds) {
  ThreadEnv env;
  std::atomic<int> ran{0};
  std::atomic<bool> after{false};
  std::atomic<WorkerId> self{kNoWorker};
  const WorkerId w = env.CreateWorker("caller", [&] {
    env.CallOnWindowThread([&] {
      env.Stop(self.load());  // on the window thread, mid-call
      ++ran;
    });
    after = true;
  });
  self = w;
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [](const Snapshot& s) { return s.pendingViewCalls == 1; }, &dump))
      << dump;
  env.RunPendingCalls();
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        return s.FindWorker(w)->block == Block::kExited;
      },
      &dump))
      << dump;
  EXPECT_EQ(ran.load(), 1);
  EXPECT_FALSE(after.load());
}

// Many workers making view calls at once, the window thread told through
// the hook: every call is carried out once, on the window thread, each
// worker's calls in its order, and none after its worker was stopped.
TEST(ThreadEnvViewCalls, ManyWorkersCallsRunOnceInOrderOnTheWindowThread) {
  constexpr int kWorkers = 6;
  constexpr int kCalls = 1500;
  ThreadEnv env;
  std::counting_semaphore<> posted{0};
  env.SetCallPostedHook([&] { posted.release(); });
  const std::thread::id window = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kWorkers);  // the window thread's own
  std::atomic<int> offThread{0};
  std::vector<WorkerId> ids;
  for (int k = 0; k < kWorkers; ++k) {
    ids.push_back(env.CreateWorker("caller", [&, k] {
      for (int i = 0;; ++i) {
        env.CallOnWindowThread([&, k, i] {
          if (std::this_thread::get_id() != window) ++offThread;
          seen[k].push_back(i);
        });
        if (i % 7 == 0) env.Sleep(0);
      }
    }));
  }
  const auto done = [&] {
    for (const auto& v : seen)
      if (static_cast<int>(v.size()) < kCalls) return false;
    return true;
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    (void)posted.try_acquire_for(10ms);  // the hook's wake-up, or a look
    env.RunPendingCalls();
  }
  ASSERT_TRUE(done()) << env.Inspect().ToString();
  for (WorkerId id : ids) env.Stop(id);
  std::vector<std::size_t> atStop;
  for (const auto& v : seen) atStop.push_back(v.size());
  env.RunPendingCalls();  // nothing of a stopped worker runs any more
  for (int k = 0; k < kWorkers; ++k) {
    EXPECT_EQ(seen[k].size(), atStop[k]);
    for (std::size_t i = 0; i < seen[k].size(); ++i)
      ASSERT_EQ(seen[k][i], static_cast<int>(i)) << "worker " << k;
  }
  EXPECT_EQ(offThread.load(), 0);
}

// Workers tell the window thread of their calls after they have let go of
// the layer lock, while the window thread replaces the hook again and
// again: once SetCallPostedHook returns, the hook it replaced never runs
// (the window's own hook points at a widget that may be gone by then).
TEST(ThreadEnvViewCalls, AReplacedHookNeverRunsAfterItsReplacementReturns) {
  constexpr int kWorkers = 4;
  constexpr int kSwaps = 3000;
  struct Target {
    std::atomic<bool> retired{false};
  };
  std::counting_semaphore<> posted{0};
  std::atomic<int> late{0};
  std::atomic<long> calls{0};
  ThreadEnv env;
  const auto hookFor = [&](Target* t) {
    // It looks at its target last, after letting others run, so a
    // replacement that does not wait for a hook under way is seen.
    return [&, t] {
      posted.release();
      std::this_thread::yield();
      if (t->retired.load()) ++late;
    };
  };
  auto current = std::make_unique<Target>();
  env.SetCallPostedHook(hookFor(current.get()));
  std::vector<WorkerId> ids;
  for (int k = 0; k < kWorkers; ++k) {
    ids.push_back(env.CreateWorker("caller", [&] {
      for (;;) env.CallOnWindowThread([&] { ++calls; });
    }));
  }
  for (int i = 0; i < kSwaps; ++i) {
    (void)posted.try_acquire_for(1ms);
    env.RunPendingCalls();
    auto next = std::make_unique<Target>();
    env.SetCallPostedHook(hookFor(next.get()));
    current->retired = true;
    current = std::move(next);  // the replaced target is freed here
  }
  for (WorkerId id : ids) env.Stop(id);
  env.SetCallPostedHook(nullptr);
  EXPECT_EQ(late.load(), 0);
  EXPECT_GT(calls.load(), kSwaps / 2) << "the workers' calls did not flow";
}

// The window thread waits a little for further calls before it goes back
// to its event loop, but never for good: RunPendingCalls returns while
// workers keep posting calls as fast as they can, and while a suspended
// worker's call waits in the queue (it must not count as one to run).
TEST(ThreadEnvViewCalls, RunPendingCallsReturnsWhileCallsKeepComing) {
  constexpr int kPosters = 3;
  constexpr int kRounds = 300;
  ThreadEnv env;
  std::atomic<long> calls{0};
  // First a worker whose call is posted and then held: nothing has carried
  // calls out yet, so it stays queued.
  const WorkerId held = env.CreateWorker("held", [&] {
    for (;;) env.CallOnWindowThread([] {});
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env,
      [&](const Snapshot& s) {
        const WorkerInfo* w = s.FindWorker(held);
        return w != nullptr && w->block == Block::kViewCall;
      },
      &dump))
      << dump;
  env.Suspend(held);
  std::vector<WorkerId> ids{held};
  for (int k = 0; k < kPosters; ++k) {
    ids.push_back(env.CreateWorker("caller", [&] {
      for (;;) env.CallOnWindowThread([&] { ++calls; });
    }));
  }
  // A RunPendingCalls that never returns fails the test by its time limit.
  // On a loaded machine the callers may not have run at all in the first
  // rounds: it goes on until one call was carried out, within a bound.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  for (int round = 0;
       round < kRounds || (calls.load() == 0 &&
                           std::chrono::steady_clock::now() < deadline);
       ++round) {
    env.RunPendingCalls();
    std::this_thread::yield();
  }
  EXPECT_GT(calls.load(), 0) << "no call was carried out";
  env.StopEach(ids);
}

// Sleep(0) lets the others run: a worker spinning on Sleep(0) until a
// second worker has run would spin forever if it kept the layer lock.
TEST(ThreadEnvSleep, SleepZeroLetsTheOthersRun) {
  ThreadEnv env;
  auto never = env.CreateSemaphore(0, 1, "never");
  bool otherRan = false;  // under the layer lock
  std::atomic<long> spins{0};
  constexpr long kSpinLimit = 5'000'000;
  const WorkerId spinner = env.CreateWorker("spinner", [&] {
    long n = 0;
    while (!otherRan && n < kSpinLimit) {
      env.Sleep(0);
      ++n;
    }
    spins = n;
    env.Wait(*never);
  });
  env.CreateWorker("other", [&] {
    otherRan = true;
    env.Wait(*never);
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, spinner, never->id()); },
      &dump))
      << dump;
  EXPECT_LT(spins.load(), kSpinLimit) << "Sleep(0) never let the other run";
}

#if defined(__linux__)
// Workers are background work for the system's scheduler, so a dozen of
// them woken at once do not take the processor from the window thread;
// the window thread itself stays as it was.
TEST(ThreadEnvWorkers, RunAsBackgroundWorkAndLeaveTheWindowThreadAlone) {
  const int windowPolicy = sched_getscheduler(0);
  ThreadEnv env;
  auto never = env.CreateSemaphore(0, 1, "never");
  int policy = -1;  // under the layer lock
  const WorkerId w = env.CreateWorker("w", [&] {
    policy = sched_getscheduler(0);
    env.Wait(*never);
  });
  std::string dump;
  ASSERT_TRUE(Settles(
      env, [&](const Snapshot& s) { return ParkedOn(s, w, never->id()); },
      &dump))
      << dump;
  EXPECT_EQ(policy, SCHED_BATCH);
  EXPECT_EQ(sched_getscheduler(0), windowPolicy);
}
#endif

// Inspect and object creation from inside a worker, on both Envs: the
// worker already holds the layer lock, and neither call may wait for it.
template <typename E>
class FromAWorkerTest : public ::testing::Test {};
using BothEnvs = ::testing::Types<ThreadEnv, SimEnv>;
TYPED_TEST_SUITE(FromAWorkerTest, BothEnvs);

TYPED_TEST(FromAWorkerTest, InspectAndCreateObjects) {
  TypeParam env;
  std::shared_ptr<Semaphore> made;
  std::shared_ptr<Mutex> madeMutex;
  std::size_t seen = 0;
  std::atomic<bool> done{false};
  auto never = env.CreateSemaphore(0, 1, "never");
  env.CreateWorker("w", [&] {
    made = env.CreateSemaphore(2, 3, "made by a worker");
    madeMutex = env.CreateMutex("mutex made by a worker");
    seen = env.Inspect().semaphores.size();
    env.Wait(*made);
    done = true;
    env.Wait(*never);
  });
  if constexpr (std::is_same_v<TypeParam, SimEnv>) {
    env.Settle();
  } else {
    while (!done) std::this_thread::sleep_for(50us);
  }
  ASSERT_TRUE(done.load());
  EXPECT_EQ(seen, 2u);  // `never` and its own
  const Snapshot s = env.Inspect();
  EXPECT_EQ(s.FindSemaphore(made->id())->count, 1);
  EXPECT_NE(s.FindLock(madeMutex->id()), nullptr);
}

}  // namespace
}  // namespace varnel::port
