#include "watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

namespace varnel::stress {

namespace {

// How long the places may take: a hung Env may never let Inspect in.
constexpr auto kPlacesWait = std::chrono::seconds(5);

}  // namespace

Watchdog::Watchdog(const StressProgress& progress, std::chrono::seconds limit)
    : progress_(progress),
      limit_(limit),
      deadline_(std::chrono::steady_clock::now() + limit),
      thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void Watchdog::Kick() {
  std::lock_guard<std::mutex> lk(mu_);
  deadline_ = std::chrono::steady_clock::now() + limit_;
}

void Watchdog::Watch() {
  std::unique_lock<std::mutex> lk(mu_);
  while (!done_) {
    if (cv_.wait_until(lk, deadline_) == std::cv_status::timeout && !done_ &&
        std::chrono::steady_clock::now() >= deadline_) {
      lk.unlock();
      Bite();
    }
  }
}

void Watchdog::Bite() {
  std::fprintf(stderr, "stress run hangs: %s\n", progress_.Describe().c_str());
  std::fflush(stderr);
  // Asked on a thread of its own and abandoned if it blocks: the process
  // aborts either way.
  auto places = std::make_shared<std::promise<std::string>>();
  std::future<std::string> answer = places->get_future();
  std::thread([this, places] {
    places->set_value(progress_.Places());
  }).detach();
  if (answer.wait_for(kPlacesWait) == std::future_status::ready) {
    std::fprintf(stderr, "%s", answer.get().c_str());
  } else {
    std::fprintf(stderr, "(Inspect does not return: the Env's lock is held)\n");
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace varnel::stress
