#pragma once

// How long the window thread works at a stretch: from each wake-up of its
// event loop (the dispatcher's awake) to the moment it is about to block
// again (aboutToBlock). A stretch longer than a frame (16 ms) is a stutter
// the user can see. Each stretch is measured twice: on the steady clock
// (what the user waits) and on the thread's CPU clock (the work itself,
// which another process's load on the machine does not lengthen).

#include <QObject>
#include <chrono>
#include <vector>

namespace varnel::bench {

class BusyMeter : public QObject {
 public:
  // Create on the window thread, once its event dispatcher exists.
  BusyMeter();

  void Clear();
  // Completed stretches in milliseconds since the last Clear.
  const std::vector<double>& stretchesMs() const { return stretchesMs_; }
  double LongestMs() const;
  // The longest stretch on the window thread's CPU clock.
  double LongestCpuMs() const { return longestCpuMs_; }

 private:
  void Awake();
  void AboutToBlock();

  using Clock = std::chrono::steady_clock;
  bool busy_ = false;
  Clock::time_point since_;
  double sinceCpuMs_ = 0;
  double longestCpuMs_ = 0;
  std::vector<double> stretchesMs_;
};

}  // namespace varnel::bench
