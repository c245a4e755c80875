#pragma once

// The semaphore and mutex objects of the platform layer. Their state belongs
// to the Env that created them and changes only under that Env's lock; the
// objects themselves are handles that workers pass to Env::Wait and
// Env::Release.

#include <memory>
#include <string>

#include "port/env.h"

namespace varnel::port {

class Semaphore : public std::enable_shared_from_this<Semaphore> {
 public:
  Semaphore(int initial, int maximum, std::string name)
      : count_(initial), maximum_(maximum), name_(std::move(name)) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  int maximum() const { return maximum_; }
  const std::string& name() const { return name_; }

 private:
  friend class ThreadEnv;
  int count_;  // guarded by the Env's lock; 0 <= count_ <= maximum_
  const int maximum_;
  const std::string name_;
};

class Mutex : public std::enable_shared_from_this<Mutex> {
 public:
  explicit Mutex(std::string name) : name_(std::move(name)) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  const std::string& name() const { return name_; }

 private:
  friend class ThreadEnv;
  WorkerId owner_ = kNoWorker;  // guarded by the Env's lock
  const std::string name_;
};

}  // namespace varnel::port
