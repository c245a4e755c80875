#pragma once

// An Env that hands every call to another. Tests and benchmarks derive
// from it and override only what they change (a file access that lets
// others in, a thread creation that fails, a view call that is timed).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "port/env.h"

namespace varnel::port {

class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}

  Env& target() { return target_; }

  std::int32_t ClockMs() override { return target_.ClockMs(); }
  std::shared_ptr<Semaphore> CreateSemaphore(int initial, int maximum,
                                             std::string name,
                                             ObjectTag tag = {}) override {
    return target_.CreateSemaphore(initial, maximum, std::move(name), tag);
  }
  std::shared_ptr<Mutex> CreateMutex(std::string name,
                                     ObjectTag tag = {}) override {
    return target_.CreateMutex(std::move(name), tag);
  }
  void Sleep(int ms) override { target_.Sleep(ms); }
  void Wait(Semaphore& s) override { target_.Wait(s); }
  bool Release(Semaphore& s) override { return target_.Release(s); }
  void Wait(Mutex& m) override { target_.Wait(m); }
  bool Release(Mutex& m) override { return target_.Release(m); }
  void CallOnWindowThread(const std::function<void()>& call) override {
    target_.CallOnWindowThread(call);
  }
  void Unexcluded(const std::function<void()>& io) override {
    target_.Unexcluded(io);
  }
  void SetActivity(Activity a) override { target_.SetActivity(a); }
  int Rand() override { return target_.Rand(); }
  void NoteItem(bool entered, int buffer, std::uint64_t item) override {
    target_.NoteItem(entered, buffer, item);
  }
  WorkerId CreateWorker(std::string name, std::function<void()> routine,
                        WorkerTag tag = {}) override {
    return target_.CreateWorker(std::move(name), std::move(routine), tag);
  }
  void Suspend(WorkerId id) override { target_.Suspend(id); }
  void Resume(WorkerId id) override { target_.Resume(id); }
  void Stop(WorkerId id) override { target_.Stop(id); }
  void RunPendingCalls() override { target_.RunPendingCalls(); }
  void SetCallPostedHook(std::function<void()> hook) override {
    target_.SetCallPostedHook(std::move(hook));
  }
  Snapshot Inspect() override { return target_.Inspect(); }
  EventBatch DrainEvents() override { return target_.DrainEvents(); }

 private:
  Env& target_;
};

}  // namespace varnel::port
