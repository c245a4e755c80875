#pragma once

// The semaphore and mutex objects of the platform layer. Their state belongs
// to the Env that created them and changes only under that Env's layer
// lock; the objects themselves are handles that workers pass to Env::Wait
// and Env::Release.

#include <memory>
#include <string>

#include "port/env.h"

namespace varnel::port {

class EnvCore;
class FreeRunningScheduler;

class Semaphore : public std::enable_shared_from_this<Semaphore> {
 public:
  Semaphore(ObjectId id, int initial, int maximum, std::string name,
            ObjectTag tag)
      : count_(initial),
        partner_(tag.partner),
        id_(id),
        maximum_(maximum),
        name_(std::move(name)),
        tag_(tag) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  ObjectId id() const { return id_; }
  int maximum() const { return maximum_; }
  const std::string& name() const { return name_; }
  const ObjectTag& tag() const { return tag_; }

 private:
  friend class EnvCore;
  friend class FreeRunningScheduler;
  // Both under the Env's layer lock; 0 <= count_ <= maximum_.
  int count_;
  ObjectId partner_;  // set when the other semaphore of the pair is made
  const ObjectId id_;
  const int maximum_;
  const std::string name_;
  const ObjectTag tag_;
};

class Mutex : public std::enable_shared_from_this<Mutex> {
 public:
  Mutex(ObjectId id, std::string name, ObjectTag tag)
      : id_(id), name_(std::move(name)), tag_(tag) {}
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  const ObjectTag& tag() const { return tag_; }

 private:
  friend class EnvCore;
  friend class FreeRunningScheduler;
  // Both under the Env's layer lock. `count_` is how often `owner_` has
  // taken it and not given it back: 0 while free, and also while handed to
  // a waiter that has not taken it yet.
  WorkerId owner_ = kNoWorker;
  int count_ = 0;
  const ObjectId id_;
  const std::string name_;
  const ObjectTag tag_;
};

}  // namespace varnel::port
