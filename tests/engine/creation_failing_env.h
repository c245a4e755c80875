#pragma once

// An Env over another that forwards every call, except that one creation of
// a worker can be made to fail the way a system out of threads fails it:
// the layer answers kNoWorker, or std::thread's std::system_error comes
// through. Nothing is created for the failed call.

#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "port/env.h"

namespace varnel::testing {

class CreationFailingEnv final : public port::Env {
 public:
  enum class Failure { kNoWorker, kThrows };

  explicit CreationFailingEnv(port::Env& target) : target_(target) {}

  // The `n`th CreateWorker from now on (1: the next) fails as `how` says,
  // once; `before` runs first, as the workers made so far would on their
  // own threads meanwhile.
  void FailCreation(int n, Failure how, std::function<void()> before = {}) {
    countdown_ = n;
    how_ = how;
    before_ = std::move(before);
  }
  int failures() const { return failures_; }

  port::WorkerId CreateWorker(std::string name, std::function<void()> routine,
                              port::WorkerTag tag = {}) override {
    if (countdown_ > 0 && --countdown_ == 0) {
      ++failures_;
      if (before_) before_();
      if (how_ == Failure::kThrows)
        throw std::system_error(
            std::make_error_code(std::errc::resource_unavailable_try_again),
            "thread creation refused");
      return port::kNoWorker;
    }
    return target_.CreateWorker(std::move(name), std::move(routine), tag);
  }

  std::int32_t ClockMs() override { return target_.ClockMs(); }
  std::shared_ptr<port::Semaphore> CreateSemaphore(
      int initial, int maximum, std::string name,
      port::ObjectTag tag = {}) override {
    return target_.CreateSemaphore(initial, maximum, std::move(name), tag);
  }
  std::shared_ptr<port::Mutex> CreateMutex(std::string name,
                                           port::ObjectTag tag = {}) override {
    return target_.CreateMutex(std::move(name), tag);
  }
  void NoteItem(bool entered, int buffer, std::uint64_t item) override {
    target_.NoteItem(entered, buffer, item);
  }
  port::EventBatch DrainEvents() override { return target_.DrainEvents(); }
  void Sleep(int ms) override { target_.Sleep(ms); }
  void Wait(port::Semaphore& s) override { target_.Wait(s); }
  bool Release(port::Semaphore& s) override { return target_.Release(s); }
  void Wait(port::Mutex& m) override { target_.Wait(m); }
  bool Release(port::Mutex& m) override { return target_.Release(m); }
  void CallOnWindowThread(const std::function<void()>& call) override {
    target_.CallOnWindowThread(call);
  }
  void Unexcluded(const std::function<void()>& io) override {
    target_.Unexcluded(io);
  }
  void SetActivity(port::Activity a) override { target_.SetActivity(a); }
  int Rand() override { return target_.Rand(); }
  void Suspend(port::WorkerId id) override { target_.Suspend(id); }
  void Resume(port::WorkerId id) override { target_.Resume(id); }
  void Stop(port::WorkerId id) override { target_.Stop(id); }
  void RunPendingCalls() override { target_.RunPendingCalls(); }
  void SetCallPostedHook(std::function<void()> hook) override {
    target_.SetCallPostedHook(std::move(hook));
  }
  port::Snapshot Inspect() override { return target_.Inspect(); }

 private:
  port::Env& target_;
  int countdown_ = 0;  // creations until the failing one; 0: none fails
  Failure how_ = Failure::kNoWorker;
  std::function<void()> before_;
  int failures_ = 0;
};

}  // namespace varnel::testing
