#pragma once

// An Env that hands every call to another. Tests and benchmarks derive
// from it and override only what they change (a file access that lets
// others in, a thread creation that fails, a view call that is timed); the
// program derives the Env it switches between runs from it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "port/env.h"

namespace varnel::port {

class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(&target) {}

  Env& target() { return *target_.load(); }

  std::int32_t ClockMs() override { return target_.load()->ClockMs(); }
  std::shared_ptr<Semaphore> CreateSemaphore(int initial, int maximum,
                                             std::string name,
                                             ObjectTag tag = {}) override {
    return target_.load()->CreateSemaphore(initial, maximum, std::move(name),
                                           tag);
  }
  std::shared_ptr<Mutex> CreateMutex(std::string name,
                                     ObjectTag tag = {}) override {
    return target_.load()->CreateMutex(std::move(name), tag);
  }
  void Sleep(int ms) override { target_.load()->Sleep(ms); }
  void Wait(Semaphore& s) override { target_.load()->Wait(s); }
  bool Release(Semaphore& s) override { return target_.load()->Release(s); }
  void Wait(Mutex& m) override { target_.load()->Wait(m); }
  bool Release(Mutex& m) override { return target_.load()->Release(m); }
  void CallOnWindowThread(const std::function<void()>& call) override {
    target_.load()->CallOnWindowThread(call);
  }
  void Unexcluded(const std::function<void()>& io) override {
    target_.load()->Unexcluded(io);
  }
  void SetActivity(Activity a) override { target_.load()->SetActivity(a); }
  int Rand() override { return target_.load()->Rand(); }
  void NoteItem(bool entered, int buffer, std::uint64_t item) override {
    target_.load()->NoteItem(entered, buffer, item);
  }
  WorkerId CreateWorker(std::string name, std::function<void()> routine,
                        WorkerTag tag = {}) override {
    return target_.load()->CreateWorker(std::move(name), std::move(routine),
                                        tag);
  }
  void Suspend(WorkerId id) override { target_.load()->Suspend(id); }
  void Resume(WorkerId id) override { target_.load()->Resume(id); }
  void Stop(WorkerId id) override { target_.load()->Stop(id); }
  void StopEach(const std::vector<WorkerId>& ids) override {
    target_.load()->StopEach(ids);
  }
  void RunPendingCalls() override { target_.load()->RunPendingCalls(); }
  void SetCallPostedHook(std::function<void()> hook) override {
    target_.load()->SetCallPostedHook(std::move(hook));
  }
  Snapshot Inspect() override { return target_.load()->Inspect(); }
  EventBatch DrainEvents() override { return target_.load()->DrainEvents(); }

 protected:
  // Hands every later call to `target` (a subclass decides when that is
  // safe).
  void Retarget(Env& target) { target_.store(&target); }

 private:
  std::atomic<Env*> target_;
};

}  // namespace varnel::port
