#pragma once

// The view calls that workers have handed to the window thread and that it
// has not carried out yet, oldest first, under a lock of their own: on the
// real clock the window thread takes calls from here without the layer
// lock, so it never waits for a computing worker.
//
// Lock order: the layer lock before this queue's lock, never the reverse.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "port/layer_mutex.h"

namespace varnel::port {

struct WorkerRecord;

// One call, on the stack of the worker that made it, until it is over.
struct PendingCall {
  WorkerRecord* worker = nullptr;
  const std::function<void()>* fn = nullptr;
  // Written under the queue's lock; read also under the layer lock alone.
  std::atomic<bool> executing{false};
  std::atomic<bool> done{false};
  bool dropped = false;  // under the queue's lock: by Stop, never to run
};

class ViewCallQueue {
 public:
  // Queues `pc`. Returns true when the window thread has to be told (it has
  // not been told since it last started carrying out calls) and, with
  // `notice`, records that it now is.
  bool Post(PendingCall* pc, bool notice) EXCLUDES(mu_);
  // Takes the oldest call whose worker `runnable` accepts and marks it being
  // carried out; null if there is none.
  PendingCall* TakeNext(const std::function<bool(const PendingCall&)>& runnable)
      EXCLUDES(mu_);
  // Whether TakeNext would find a call `runnable` accepts; takes none.
  bool AnyNext(const std::function<bool(const PendingCall&)>& runnable)
      EXCLUDES(mu_);
  // Marks a taken call carried out.
  void Finish(PendingCall* pc) EXCLUDES(mu_);
  // Discards `pc` unless it is being or has been carried out; true if it
  // was discarded now.
  bool Drop(PendingCall* pc) EXCLUDES(mu_);
  // Takes `pc` out, whatever its state (its worker unwinds).
  void Remove(PendingCall* pc) EXCLUDES(mu_);
  // The window thread begins carrying out calls: the next Post tells it
  // again.
  void NoticeTaken() EXCLUDES(mu_);
  // Like Post's notice for a call already queued (its worker was resumed).
  bool ClaimNotice() EXCLUDES(mu_);
  void ForgetNotice() EXCLUDES(mu_);
  // Sets `flag` under this queue's lock, so the window thread's choice of
  // the next call sees the worker suspended or not, never in between.
  void SetUnderLock(std::atomic<bool>& flag, bool value) EXCLUDES(mu_);
  std::size_t Size() EXCLUDES(mu_);
  // How many calls have been posted so far; read without the lock, to see
  // whether one came since an earlier reading.
  std::uint64_t Posted() const {
    return posted_.load(std::memory_order_acquire);
  }

 private:
  LayerMutex mu_;
  std::deque<PendingCall*> calls_ GUARDED_BY(mu_);
  bool noticePosted_ GUARDED_BY(mu_) = false;
  std::atomic<std::uint64_t> posted_{0};
};

}  // namespace varnel::port
