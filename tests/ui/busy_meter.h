#pragma once

// How long the window thread works at a stretch: from each wake-up of its
// event loop (the dispatcher's awake) to the moment it is about to block
// again (aboutToBlock). A stretch longer than a frame (16 ms) is a stutter
// the user can see.
//
// The window thread's CPU clock is read at every aboutToBlock too: the
// CPU time between two of them is all the work of one pass of the loop,
// the window-system events (painting) handled after the wake-up signal
// included, and another process's load on the machine does not lengthen
// it.

#include <QObject>
#include <chrono>
#include <vector>

namespace varnel::testing {

class BusyMeter : public QObject {
 public:
  // Create on the window thread, once its event dispatcher exists.
  BusyMeter();

  void Clear();
  // Completed stretches in milliseconds since the last Clear.
  const std::vector<double>& stretchesMs() const { return stretchesMs_; }
  double LongestMs() const;
  // The most CPU time the window thread spent between two waits.
  double LongestCpuMs() const { return longestCpuMs_; }

 private:
  void Awake();
  void AboutToBlock();

  using Clock = std::chrono::steady_clock;
  bool busy_ = false;
  Clock::time_point since_;
  double lastBlockCpuMs_ = 0;
  double longestCpuMs_ = 0;
  std::vector<double> stretchesMs_;
};

}  // namespace varnel::testing
