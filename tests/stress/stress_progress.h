#pragma once

// What the driving thread of a stress run is doing, for a watchdog to print
// should it hang: the seed, the last step and, while an Env is registered,
// where every worker stands.

#include <cstdint>
#include <mutex>
#include <string>

#include "port/env.h"

namespace varnel::stress {

class StressProgress {
 public:
  void Set(std::uint64_t seed, std::string doing) {
    std::lock_guard<std::mutex> lk(mu_);
    seed_ = seed;
    doing_ = std::move(doing);
  }
  std::string Describe() const {
    std::lock_guard<std::mutex> lk(mu_);
    return "seed " + std::to_string(seed_) + ": " + doing_;
  }

  // The Env Places() asks; null once it is about to go.
  void SetEnv(port::Env* env) {
    std::lock_guard<std::mutex> lk(mu_);
    env_ = env;
  }
  // Every worker's place, or "" with no Env registered. Blocks while the
  // Env's own lock is held, so a watchdog asks from a thread it can abandon.
  std::string Places() const {
    std::lock_guard<std::mutex> lk(mu_);
    return env_ == nullptr ? std::string() : env_->Inspect().ToString();
  }

 private:
  mutable std::mutex mu_;
  std::uint64_t seed_ = 0;
  std::string doing_;
  port::Env* env_ = nullptr;
};

}  // namespace varnel::stress
