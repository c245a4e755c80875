#pragma once

// A std::mutex and its scoped lock, annotated so that Clang's thread-safety
// analysis can check what each lock guards. Condition-variable waits go
// through the mutex itself (Wait, WaitUntil: they require it held and hold
// it again on return), so they compile under the analysis.
//
// Requires: a LayerMutex is not recursive; Lock() must not be called by the
// thread that holds it. Guarantees: while a LayerLock is locked, the calling
// thread holds the mutex; its destructor lets go of it if held.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "port/thread_annotations.h"

namespace varnel::port {

class CAPABILITY("mutex") LayerMutex {
 public:
  LayerMutex() = default;
  LayerMutex(const LayerMutex&) = delete;
  LayerMutex& operator=(const LayerMutex&) = delete;

  void Lock() ACQUIRE() { mu_.lock(); }
  void Unlock() RELEASE() { mu_.unlock(); }
  // Tells the analysis that the caller holds this mutex, where the caller
  // knows it from a fact the analysis cannot see (a worker computes only
  // while it holds the layer lock, taken in its thread's entry function).
  void AssertHeld() const ASSERT_CAPABILITY(this) {}

  // Waits on `cv`, letting go of the mutex meanwhile; holds it again on
  // return. Callers re-check their condition: wake-ups may be spurious.
  void Wait(std::condition_variable& cv) REQUIRES(this) {
    std::unique_lock<std::mutex> lk(mu_, std::adopt_lock);
    cv.wait(lk);
    lk.release();
  }
  template <typename Clock, typename Duration>
  void WaitUntil(std::condition_variable& cv,
                 const std::chrono::time_point<Clock, Duration>& t)
      REQUIRES(this) {
    std::unique_lock<std::mutex> lk(mu_, std::adopt_lock);
    cv.wait_until(lk, t);
    lk.release();
  }

 private:
  std::mutex mu_;
};

class SCOPED_CAPABILITY LayerLock {
 public:
  explicit LayerLock(LayerMutex& mu) ACQUIRE(mu) : mu_(mu) { mu_.Lock(); }
  ~LayerLock() RELEASE() {
    if (held_) mu_.Unlock();
  }
  LayerLock(const LayerLock&) = delete;
  LayerLock& operator=(const LayerLock&) = delete;

  void Lock() ACQUIRE() {
    mu_.Lock();
    held_ = true;
  }
  void Unlock() RELEASE() {
    mu_.Unlock();
    held_ = false;
  }

 private:
  LayerMutex& mu_;
  bool held_ = true;
};

}  // namespace varnel::port
