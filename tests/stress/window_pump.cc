#include "window_pump.h"

#include <algorithm>

namespace varnel::stress {

WindowPump::WindowPump(port::Env& env) : env_(env) {
  // Never calls into the Env: the worker holds the hook's lock here.
  env_.SetCallPostedHook([this] {
    {
      std::lock_guard<std::mutex> lk(mu_);
      callPosted_ = true;
    }
    posted_.notify_one();
  });
}

WindowPump::~WindowPump() {
  env_.SetCallPostedHook(nullptr);
}

bool WindowPump::PumpUntil(const std::function<bool()>& done,
                           Clock::time_point deadline) {
  for (;;) {
    if (done && done()) return true;
    env_.RunPendingCalls();
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return done && done();
    // The Env is never called with mu_ held: the hook takes mu_ under the
    // hook's lock, which SetCallPostedHook takes.
    std::unique_lock<std::mutex> lk(mu_);
    posted_.wait_until(lk,
                       done ? std::min(deadline, now + kLookAgain) : deadline,
                       [this] { return callPosted_; });
    callPosted_ = false;
  }
}

}  // namespace varnel::stress
