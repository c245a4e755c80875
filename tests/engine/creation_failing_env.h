#pragma once

// An Env over another that forwards every call, except that one creation of
// a worker can be made to fail the way a system out of threads fails it:
// the layer answers kNoWorker, or std::thread's std::system_error comes
// through. Nothing is created for the failed call.

#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "port/env_wrapper.h"

namespace varnel::testing {

class CreationFailingEnv final : public port::EnvWrapper {
 public:
  enum class Failure { kNoWorker, kThrows };

  explicit CreationFailingEnv(port::Env& target) : EnvWrapper(target) {}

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
    return EnvWrapper::CreateWorker(std::move(name), std::move(routine), tag);
  }

 private:
  int countdown_ = 0;  // creations until the failing one; 0: none fails
  Failure how_ = Failure::kNoWorker;
  std::function<void()> before_;
  int failures_ = 0;
};

}  // namespace varnel::testing
