// The platform layer: semaphores, mutexes, the simulated clock, suspension,
// stopping and view calls.

#include <gtest/gtest.h>
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "port/sim_env.h"
#include "port/sync_objects.h"
#include "port/thread_env.h"
#include "port/thread_random.h"

namespace varnel::port {
namespace {

// Exercises the platform layer through small workers whose lambdas wait, sleep, release and record
// what happened in captured variables. Under SimEnv the test itself moves the clock with RunFor,
// RunUntil or Settle, so it can stop at a chosen instant, look at an Inspect snapshot and expect
// exact milliseconds. The ThreadEnv tests run on real threads, so they wait on a condition
// variable or poll Inspect before they act. There, results are read for the last time after the
// env's destructor has joined the workers.
TEST(ThreadRandomTest, FirstTenCodesOfEveryThread) {
  ThreadRandom r;
  std::vector<int> codes;
  for (int i = 0; i < 10; ++i) codes.push_back(r.Next() % 128);
  EXPECT_EQ(codes, (std::vector<int>{41, 35, 62, 4, 97, 108, 86, 46, 82, 16}));
}

TEST(SimEnvTest, EveryWorkerHasItsOwnGenerator) {
  SimEnv env;
  std::vector<int> a, b;
  env.CreateWorker("a", [&] {
    for (int i = 0; i < 3; ++i) {
      a.push_back(env.Rand() % 128);
      // Sleeping after each draw lets the workers take turns. With one shared generator a would
      // draw 41 and b 35, and the comparisons below would fail.
      env.Sleep(1);
    }
    // About twelve days, far beyond what the test runs, so the worker stays alive and parked and
    // does not return.
    env.Sleep(1 << 30);
  });
  env.CreateWorker("b", [&] {
    for (int i = 0; i < 3; ++i) {
      b.push_back(env.Rand() % 128);
      env.Sleep(1);
    }
    env.Sleep(1 << 30);
  });
  env.RunFor(100);
  EXPECT_EQ(a, (std::vector<int>{41, 35, 62}));
  EXPECT_EQ(b, a);
}

TEST(SimEnvTest, SemaphoreRefusesReleaseBeyondMaximum) {
  SimEnv env;
  // Starts at 1 with a maximum of 2. The count goes 1 to 2, stays 2 at the refused release, falls
  // to 0 over the two waits and ends at 1.
  auto sem = env.CreateSemaphore(1, 2, "s");
  std::vector<bool> results;
  env.CreateWorker("w", [&] {
    results.push_back(env.Release(*sem));  // 2 of 2
    results.push_back(env.Release(*sem));  // refused
    env.Wait(*sem);
    env.Wait(*sem);
    results.push_back(env.Release(*sem));
    env.Sleep(1 << 30);
  });
  env.Settle();
  EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
  auto snap = env.Inspect();
  ASSERT_EQ(snap.semaphores.size(), 1u);
  EXPECT_EQ(snap.semaphores[0].count, 1);
  EXPECT_EQ(snap.semaphores[0].maximum, 2);
}

TEST(SimEnvTest, SemaphoreOfCapacityZeroAdmitsNobody) {
  SimEnv env;
  auto sem = env.CreateSemaphore(0, 0, "zero");
  bool passed = false;
  // Starts as true, so the false expected below also proves that the release was tried. With a
  // maximum of 0 even the first unit is one too many.
  bool released = true;
  env.CreateWorker("w", [&] {
    released = env.Release(*sem);
    env.Wait(*sem);
    passed = true;
  });
  env.RunFor(60'000);
  EXPECT_FALSE(released);
  EXPECT_FALSE(passed);
  EXPECT_EQ(env.Inspect().workers[0].block, Block::kSemaphore);
}

TEST(SimEnvTest, MutexIsOwnedByOneWorkerAtATime) {
  SimEnv env;
  auto m = env.CreateMutex("m");
  std::vector<std::string> log;
  // Starts as true so that only a refused release can make it false.
  bool strangerRelease = true;
  env.CreateWorker("a", [&] {
    env.Wait(*m);
    log.push_back("a in");
    env.Sleep(500);
    log.push_back("a out");
    env.Release(*m);
    env.Sleep(1 << 30);
  });
  env.CreateWorker("b", [&] {
    env.Sleep(100);
    // At 100 ms a still holds m, until 500, so this release must be refused and must leave a the
    // owner.
    strangerRelease = env.Release(*m);  // b does not own it
    env.Wait(*m);
    log.push_back("b in at " + std::to_string(env.ClockMs()));
    env.Sleep(1 << 30);
  });
  // Stops between b's attempt at 100 and a's release at 500, the stretch in which one worker owns
  // m and the other waits.
  env.RunFor(150);
  auto snap = env.Inspect();
  ASSERT_EQ(snap.locks.size(), 1u);
  EXPECT_EQ(snap.locks[0].owner, snap.workers[0].id);
  EXPECT_EQ(snap.workers[1].block, Block::kMutex);
  EXPECT_EQ(snap.workers[1].waitingFor, "m");
  env.RunFor(1000);
  EXPECT_FALSE(strangerRelease);
  // b enters at exactly 500: the release hands the mutex over without any simulated time passing.
  EXPECT_EQ(log, (std::vector<std::string>{"a in", "a out", "b in at 500"}));
}

TEST(SimEnvTest, ClockMovesOnlyWithTheDriver) {
  SimEnv env;
  std::vector<int> wakes;
  env.CreateWorker("w", [&] {
    for (;;) {
      env.Sleep(1000);
      wakes.push_back(env.ClockMs());
    }
  });
  // One millisecond short of the fifth wake. The wakes fall on whole thousands because running
  // code takes no simulated time.
  env.RunFor(4999);
  EXPECT_EQ(wakes, (std::vector<int>{1000, 2000, 3000, 4000}));
  EXPECT_EQ(env.ClockMs(), 4999);
  env.RunFor(1);
  EXPECT_EQ(wakes.size(), 5u);
}

TEST(SimEnvTest, SuspendedWorkerKeepsItsLockAndResumesWhereItStopped) {
  SimEnv env;
  auto m = env.CreateMutex("m");
  int progress = 0;
  int otherGotLockAt = -1;
  const WorkerId holder = env.CreateWorker("holder", [&] {
    env.Wait(*m);
    progress = 1;
    env.Sleep(500);  // the hold
    progress = 2;
    env.Release(*m);
    env.Sleep(1 << 30);
  });
  env.CreateWorker("other", [&] {
    env.Wait(*m);
    otherGotLockAt = env.ClockMs();
    env.Sleep(1 << 30);
  });
  env.RunFor(200);
  env.Suspend(holder);
  // The hold would have ended at 500, but a suspended worker does not run on, so progress stays 1
  // and the lock stays taken.
  env.RunFor(10'000);  // the hold's deadline passes while suspended
  EXPECT_EQ(progress, 1);
  EXPECT_EQ(otherGotLockAt, -1);
  auto snap = env.Inspect();
  EXPECT_EQ(snap.locks[0].owner, holder);
  EXPECT_TRUE(snap.workers[0].suspended);
  env.Resume(holder);
  env.Settle();  // the deadline is past: the hold ends at once
  EXPECT_EQ(progress, 2);
  // The clock stands at 200 + 10'000. Settle lets the workers run without moving it, so the other
  // worker gets the lock at that instant.
  EXPECT_EQ(otherGotLockAt, 10'200);
}

TEST(SimEnvTest, SuspendedWorkerTakesNoNewUnit) {
  SimEnv env;
  auto sem = env.CreateSemaphore(0, 1, "s");
  bool got = false;
  const WorkerId taker = env.CreateWorker("taker", [&] {
    env.Wait(*sem);
    got = true;
    env.Sleep(1 << 30);
  });
  env.CreateWorker("giver", [&] {
    env.Sleep(100);
    env.Release(*sem);
    env.Sleep(1 << 30);
  });
  env.RunFor(50);
  env.Suspend(taker);
  // The unit is given at 100, while taker is suspended. It stays in the semaphore with count 1 and
  // is not reserved for the waiting worker.
  env.RunFor(1000);
  EXPECT_FALSE(got);
  EXPECT_EQ(env.Inspect().semaphores[0].count, 1);
  env.Resume(taker);
  env.Settle();
  EXPECT_TRUE(got);
  // Once resumed, taker takes the kept unit and the count falls to 0.
  EXPECT_EQ(env.Inspect().semaphores[0].count, 0);
}

TEST(SimEnvTest, StoppedWorkerChangesNothingAndGivesNothingBack) {
  SimEnv env;
  auto m = env.CreateMutex("m");
  auto sem = env.CreateSemaphore(1, 1, "s");
  int changes = 0;
  bool destroyed = false;
  // Its destructor sets the flag, which shows that the worker's stack was unwound although its
  // routine never reached the end.
  struct Flag {
    bool* flag;
    ~Flag() { *flag = true; }
  };
  const WorkerId w = env.CreateWorker("w", [&] {
    Flag f{&destroyed};
    env.Wait(*sem);
    env.Wait(*m);
    env.Sleep(500);
    ++changes;
    env.Release(*m);
    env.Release(*sem);
  });
  // Stops halfway through the 500 ms sleep, when the worker holds both the semaphore's unit and
  // the mutex.
  env.RunFor(250);
  env.Stop(w);
  env.RunFor(10'000);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(destroyed);  // the stack was unwound
  auto snap = env.Inspect();
  // Accepts either way of reporting a stopped worker: gone from the list, or listed as exited.
  EXPECT_TRUE(snap.workers.empty() || snap.workers[0].block == Block::kExited);
  EXPECT_EQ(snap.locks[0].owner, w);  // never given back
  // Unwinding frees the stack but releases no sync object, so another worker waiting for m or s
  // would go on waiting.
  EXPECT_EQ(snap.semaphores[0].count, 0);
}

TEST(SimEnvTest, ViewCallsRunOnTheDrivingThreadAndStopDiscardsAPendingOne) {
  SimEnv env;
  std::vector<std::string> carriedOut;
  const auto driver = std::this_thread::get_id();
  bool onDriver = true;
  const WorkerId w = env.CreateWorker("w", [&] {
    env.CallOnWindowThread([&] {
      // Combined with the earlier value, so one call on a wrong thread is enough to leave it
      // false.
      onDriver = onDriver && std::this_thread::get_id() == driver;
      carriedOut.push_back("first");
    });
    env.Sleep(100);
    env.CallOnWindowThread([&] { carriedOut.push_back("second"); });
    carriedOut.push_back("after second");
  });
  // Stop as soon as the second call is pending, before it is carried out.
  EXPECT_TRUE(env.RunUntil(
      [&] {
        // The first call is pending at some point too, but carriedOut is still empty then; asking
        // for both conditions singles out the second call.
        auto s = env.Inspect();
        return s.pendingViewCalls == 1 && !carriedOut.empty();
      },
      1000));
  env.Stop(w);
  EXPECT_EQ(env.Inspect().pendingViewCalls, 0u);
  env.RunFor(1000);
  EXPECT_TRUE(onDriver);
  // Neither "second" nor "after second" appears: the call was dropped and the worker did not
  // continue past it.
  EXPECT_EQ(carriedOut, (std::vector<std::string>{"first"}));
}

#if defined(__linux__)
// Reads the affinity of the calling thread, so it has to be called on the thread that is being
// examined.
std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  pthread_getaffinity_np(pthread_self(), sizeof set, &set);
  std::vector<int> out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

// Kept on one processor, the workers and the driver share one while it
// drives; afterwards the driver may run anywhere it could before.
TEST(SimEnvTest, OneProcessorWhileDrivingAndTheDriversOwnSetAfterwards) {
  const std::vector<int> before = AllowedProcessors();
  // With a single processor the set would be the same before, during and after, and the test would
  // show nothing.
  if (before.size() < 2) GTEST_SKIP() << "one processor only";
  SimEnv env;
  env.KeepOnOneProcessor(true);
  std::vector<int> worker, driverInCall;
  env.CreateWorker("w", [&] {
    worker = AllowedProcessors();
    env.CallOnWindowThread([&] { driverInCall = AllowedProcessors(); });
  });
  env.RunFor(10);
  ASSERT_EQ(worker.size(), 1u);
  // The view call runs on the driver, so equal sets mean that driver and worker were kept on the
  // same processor.
  EXPECT_EQ(driverInCall, worker);
  EXPECT_EQ(AllowedProcessors(), before);
  env.KeepOnOneProcessor(false);
  // A worker made after the switch is off gets the driver's whole set again.
  env.CreateWorker("v", [&] { worker = AllowedProcessors(); });
  env.RunFor(10);
  EXPECT_EQ(worker, before);
}
#endif

TEST(SimEnvTest, SuspendedWorkersViewCallWaitsForResume) {
  SimEnv env;
  int calls = 0;
  const WorkerId w = env.CreateWorker("w", [&] {
    env.CallOnWindowThread([&] { ++calls; });
    env.Sleep(1 << 30);
  });
  // RunUntil returns as soon as the call is pending, before it is carried out, which leaves room
  // to suspend its worker first.
  EXPECT_TRUE(
      env.RunUntil([&] { return env.Inspect().pendingViewCalls == 1; }, 10));
  env.Suspend(w);
  env.RunFor(5000);
  EXPECT_EQ(calls, 0);
  env.Resume(w);
  env.Settle();
  EXPECT_EQ(calls, 1);
}

TEST(SimEnvTest, InspectReportsActivities) {
  SimEnv env;
  env.CreateWorker("w", [&] {
    env.SetActivity(Activity::kPacing);
    env.Sleep(1000);
  });
  env.RunFor(10);
  auto snap = env.Inspect();
  ASSERT_EQ(snap.workers.size(), 1u);
  EXPECT_EQ(snap.workers[0].activity, Activity::kPacing);
  // Activity and block are reported side by side: the activity set before the sleep still stands
  // while the worker sleeps.
  EXPECT_EQ(snap.workers[0].block, Block::kSleeping);
  EXPECT_NE(snap.ToString().find("pacing"), std::string::npos);
}

// The real Env: a view call reaches the window thread through the hook and
// RunPendingCalls; stopping a blocked worker unwinds it; destruction joins.
TEST(ThreadEnvTest, ViewCallsAndStopOnRealThreads) {
  std::mutex mu;
  std::condition_variable cv;
  bool posted = false;
  std::atomic<int> done{0};
  {
    // The inner scope ends the env, and with it the worker, before done is read for the last time.
    ThreadEnv env;
    // Set before the worker exists; a call posted without the hook would leave the wait below
    // without its signal.
    env.SetCallPostedHook([&] {
      std::lock_guard<std::mutex> lk(mu);
      posted = true;
      cv.notify_all();
    });
    auto never = env.CreateSemaphore(0, 1, "never");
    int value = 0;
    env.CreateWorker("caller", [&] {
      env.CallOnWindowThread([&] { value = 42; });
      // CallOnWindowThread returns only after the call has run, so value is already 42 here
      // although it is a plain int.
      done = value;
      env.Wait(*never);  // blocks until stopped
      done = -1;
    });
    {
      std::unique_lock<std::mutex> lk(mu);
      // The predicate covers a call posted before this wait began, when the notification has
      // already gone by.
      cv.wait(lk, [&] { return posted; });
    }
    env.RunPendingCalls();
    for (;;) {  // the worker goes on to wait for `never`
      auto snap = env.Inspect();
      // Stopping earlier could catch the worker before it stores 42 in done.
      if (snap.workers[0].block == Block::kSemaphore) break;
      std::this_thread::yield();
    }
    EXPECT_EQ(done.load(), 42);
    env.Stop(env.Inspect().workers[0].id);
  }  // the destructor joins the stopped worker
  EXPECT_EQ(done.load(), 42);
}

// End stops a run's workers all at once, wherever each waits: on a
// semaphore, in a sleep, or for its view call, which is then discarded;
// none goes on past its wait and each leaves (the destructor joins them).
TEST(ThreadEnvTest, StopEachStopsEveryWorkerWhereverItWaits) {
  std::atomic<int> pastWait{0};
  std::atomic<int> calls{0};
  {
    ThreadEnv env;
    auto never = env.CreateSemaphore(0, 1, "never");
    std::vector<WorkerId> ids;
    for (int i = 0; i < 8; ++i)
      ids.push_back(env.CreateWorker("waiter", [&] {
        env.Wait(*never);
        ++pastWait;
      }));
    for (int i = 0; i < 4; ++i)
      ids.push_back(env.CreateWorker("sleeper", [&] {
        // An hour: if stopping did not wake a sleeper, the destructor's join would hold the test
        // up that long.
        env.Sleep(3'600'000);
        ++pastWait;
      }));
    ids.push_back(env.CreateWorker("caller", [&] {
      env.CallOnWindowThread([&] { ++calls; });
      ++pastWait;
    }));
    const auto waiting = [&] {
      int semaphore = 0, sleeping = 0, call = 0;
      for (const auto& w : env.Inspect().workers) {
        semaphore += w.block == Block::kSemaphore;
        sleeping += w.block == Block::kSleeping;
        call += w.block == Block::kViewCall;
      }
      // All 13 workers must be blocked before StopEach, or one could be stopped before it ever
      // reached its wait.
      return semaphore == 8 && sleeping == 4 && call == 1;
    };
    while (!waiting()) std::this_thread::yield();
    env.StopEach(ids);
    env.RunPendingCalls();  // the stopped caller's call is not carried out
    EXPECT_EQ(calls.load(), 0);
  }
  // Read after the join, so a worker that slipped past its wait late would still be counted.
  EXPECT_EQ(pastWait.load(), 0);
}

}  // namespace
}  // namespace varnel::port

namespace varnel::port {
namespace {

// A real sleep lasts at least its time, also when it starts just before a
// millisecond boundary; Sleep(0) returns at once.
TEST(ThreadEnvTest, SleepNeverEndsEarly) {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  std::vector<std::chrono::steady_clock::duration> slept;
  {
    ThreadEnv env;
    env.CreateWorker("sleeper", [&] {
      for (int i = 0; i < 20; ++i) {
        // The rounds start at varying points within a millisecond, so a sleep that rounds its
        // deadline down would show up as shorter than 2 ms.
        const auto t0 = std::chrono::steady_clock::now();
        env.Sleep(2);
        slept.push_back(std::chrono::steady_clock::now() - t0);
        env.Sleep(0);
      }
      std::lock_guard<std::mutex> lk(mu);
      done = true;
      cv.notify_all();
    });
    std::unique_lock<std::mutex> lk(mu);
    // Waits for all rounds to finish, since destroying the env earlier would stop the sleeper
    // midway.
    cv.wait(lk, [&] { return done; });
  }
  // Makes sure all 20 sleeps were recorded; on an empty vector the loop below would pass without
  // checking anything.
  ASSERT_EQ(slept.size(), 20u);
  for (auto d : slept) EXPECT_GE(d, std::chrono::milliseconds(2));
}

}  // namespace
}  // namespace varnel::port
