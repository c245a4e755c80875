#pragma once

// An Env over a SimEnv that parks a worker for a while in the middle of
// every file access, so that other workers run between the moment it
// starts reading and the moment it is done. On the plain simulation a file
// access never lets anyone else in; with this one, a step that is not
// guarded shows its race.

#include "port/sim_env.h"

namespace varnel::testing {

class InterleavingEnv final : public port::Env {
 public:
  explicit InterleavingEnv(port::SimEnv& sim, int pauseMs = 50)
      : sim_(sim), pauseMs_(pauseMs) {}

  void Unexcluded(const std::function<void()>& io) override {
    sim_.Sleep(pauseMs_);
    sim_.Unexcluded(io);
    sim_.Sleep(pauseMs_);
  }

  std::int32_t ClockMs() override { return sim_.ClockMs(); }
  std::shared_ptr<port::Semaphore> CreateSemaphore(
      int initial, int maximum, std::string name,
      port::ObjectTag tag = {}) override {
    return sim_.CreateSemaphore(initial, maximum, std::move(name), tag);
  }
  std::shared_ptr<port::Mutex> CreateMutex(std::string name,
                                           port::ObjectTag tag = {}) override {
    return sim_.CreateMutex(std::move(name), tag);
  }
  void NoteItem(bool entered, int buffer, std::uint64_t item) override {
    sim_.NoteItem(entered, buffer, item);
  }
  port::EventBatch DrainEvents() override { return sim_.DrainEvents(); }
  void Sleep(int ms) override { sim_.Sleep(ms); }
  void Wait(port::Semaphore& s) override { sim_.Wait(s); }
  bool Release(port::Semaphore& s) override { return sim_.Release(s); }
  void Wait(port::Mutex& m) override { sim_.Wait(m); }
  bool Release(port::Mutex& m) override { return sim_.Release(m); }
  void CallOnWindowThread(const std::function<void()>& call) override {
    sim_.CallOnWindowThread(call);
  }
  void SetActivity(port::Activity a) override { sim_.SetActivity(a); }
  int Rand() override { return sim_.Rand(); }
  port::WorkerId CreateWorker(std::string name, std::function<void()> routine,
                              port::WorkerTag tag = {}) override {
    return sim_.CreateWorker(std::move(name), std::move(routine), tag);
  }
  void Suspend(port::WorkerId id) override { sim_.Suspend(id); }
  void Resume(port::WorkerId id) override { sim_.Resume(id); }
  void Stop(port::WorkerId id) override { sim_.Stop(id); }
  void RunPendingCalls() override { sim_.RunPendingCalls(); }
  void SetCallPostedHook(std::function<void()> hook) override {
    sim_.SetCallPostedHook(std::move(hook));
  }
  port::Snapshot Inspect() override { return sim_.Inspect(); }

 private:
  port::SimEnv& sim_;
  const int pauseMs_;
};

}  // namespace varnel::testing
