#pragma once

// An Env that hands everything to another and times each view call from the
// worker's call to its return. The times are kept in a fixed array so that
// timing costs no allocation on the worker's path.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "port/env.h"

namespace varnel::bench {

class TimedEnv final : public port::Env {
 public:
  TimedEnv(port::Env& inner, std::size_t maxSamples);

  // Durations of the view calls so far, in microseconds.
  std::vector<double> CallMicros() const;
  std::size_t DroppedSamples() const;
  void ClearSamples() { next_ = 0; }

  std::int32_t ClockMs() override { return inner_.ClockMs(); }
  std::shared_ptr<port::Semaphore> CreateSemaphore(
      int initial, int maximum, std::string name,
      port::ObjectTag tag = {}) override {
    return inner_.CreateSemaphore(initial, maximum, std::move(name), tag);
  }
  std::shared_ptr<port::Mutex> CreateMutex(std::string name,
                                           port::ObjectTag tag = {}) override {
    return inner_.CreateMutex(std::move(name), tag);
  }
  void NoteItem(bool entered, int buffer, std::uint64_t item) override {
    inner_.NoteItem(entered, buffer, item);
  }
  port::EventBatch DrainEvents() override { return inner_.DrainEvents(); }
  void Sleep(int ms) override { inner_.Sleep(ms); }
  void Wait(port::Semaphore& s) override { inner_.Wait(s); }
  bool Release(port::Semaphore& s) override { return inner_.Release(s); }
  void Wait(port::Mutex& m) override { inner_.Wait(m); }
  bool Release(port::Mutex& m) override { return inner_.Release(m); }
  void CallOnWindowThread(const std::function<void()>& call) override;
  void Unexcluded(const std::function<void()>& io) override {
    inner_.Unexcluded(io);
  }
  void SetActivity(port::Activity a) override { inner_.SetActivity(a); }
  int Rand() override { return inner_.Rand(); }
  port::WorkerId CreateWorker(std::string name, std::function<void()> routine,
                              port::WorkerTag tag = {}) override {
    return inner_.CreateWorker(std::move(name), std::move(routine), tag);
  }
  void Suspend(port::WorkerId id) override { inner_.Suspend(id); }
  void Resume(port::WorkerId id) override { inner_.Resume(id); }
  void Stop(port::WorkerId id) override { inner_.Stop(id); }
  void RunPendingCalls() override { inner_.RunPendingCalls(); }
  void SetCallPostedHook(std::function<void()> hook) override {
    inner_.SetCallPostedHook(std::move(hook));
  }
  port::Snapshot Inspect() override { return inner_.Inspect(); }

 private:
  port::Env& inner_;
  std::vector<std::int64_t> nanos_;  // slot i written once by its taker
  std::atomic<std::size_t> next_{0};
};

}  // namespace varnel::bench
