/*
 * Watches one thread from another: the constructor starts Sample, which turns state letters into
 * stretch lengths until Stop sets the flag and joins. Read the results only after Stop, since the
 * vector has no lock.
 */
#include "runnable_meter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace varnel::bench {

namespace {

// The state letter of /proc/self/task/TID/stat: after the command's
// closing parenthesis.
char StateOf(int fd) {
  char buf[512];
  // Reading at offset 0 each time gets a fresh state through the same descriptor.
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return '?';
  buf[n] = '\0';
  // The command may itself contain ')', so the last one counts: "7 (a) b) R" gives R.
  const char* close = std::strrchr(buf, ')');
  return close && close[1] == ' ' ? close[2] : '?';
}

}  // namespace

RunnableMeter::RunnableMeter(pid_t tid)
    : tid_(tid), sampler_([this] { Sample(); }) {}

RunnableMeter::~RunnableMeter() {
  Stop();
}

void RunnableMeter::Stop() {
  stop_ = true;
  if (sampler_.joinable()) sampler_.join();
}

double RunnableMeter::LongestMs() const {
  return stretchesMs_.empty()
             ? 0.0
             : *std::max_element(stretchesMs_.begin(), stretchesMs_.end());
}

void RunnableMeter::Sample() {
  using Clock = std::chrono::steady_clock;
  const std::string path = "/proc/self/task/" + std::to_string(tid_) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  bool inStretch = false;
  Clock::time_point began;
  while (!stop_) {
    const Clock::time_point now = Clock::now();
    const bool runnable = StateOf(fd) == 'R';
    if (runnable && !inStretch) {
      inStretch = true;
      began = now;
    } else if (!runnable && inStretch) {
      inStretch = false;
      // Runnable at 0, 0.5 and 1 ms, asleep at 1.5 ms: one stretch of 1.5 ms.
      stretchesMs_.push_back(
          std::chrono::duration<double, std::milli>(now - began).count());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  close(fd);
}

}  // namespace varnel::bench
