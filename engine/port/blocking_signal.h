#pragma once

// A binary semaphore whose wait blocks in the kernel at once.
//
// The standard library's std::binary_semaphore spins and yields the
// processor a few times before it blocks. On a machine busy with other work
// each yield can hand a whole time slice to another process, so a worker
// waiting for its view call would wait for other programs' slices instead
// of the window thread: with two busy threads beside it, the pipeline
// without hold ran sixty times slower than on this signal.
//
// Requires: nothing. Guarantees: a Release before the Acquire is kept (one
// unit, as a binary semaphore keeps it); Acquire returns only after a
// Release, and takes the unit. The mutex is this signal's own, so a thread
// coming back from the wait marks no other lock contended.

#include <condition_variable>
#include <mutex>

namespace varnel::port {

class BlockingSignal final {
 public:
  BlockingSignal() = default;
  BlockingSignal(const BlockingSignal&) = delete;
  BlockingSignal& operator=(const BlockingSignal&) = delete;

  void Acquire() {
    std::unique_lock<std::mutex> lk(mu_);
    cv_.wait(lk, [this] { return set_; });  // re-checked after every wake-up
    set_ = false;
  }

  void Release() {
    {
      std::lock_guard<std::mutex> lk(mu_);
      set_ = true;
    }
    cv_.notify_one();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool set_ = false;  // guarded by mu_
};

}  // namespace varnel::port
