/*
 * Measures the event loop of the thread that creates the meter, through two signals of its
 * dispatcher. Awake opens a wall-clock stretch and AboutToBlock closes and stores it, while CPU
 * time is taken from one block to the next. The fields have no lock.
 */
#include "busy_meter.h"

#include <time.h>

#include <QAbstractEventDispatcher>
#include <algorithm>

namespace varnel::testing {

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 +
         static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

BusyMeter::BusyMeter() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  // Direct, so the clock is read while the signal is being emitted; a queued call would run only
  // in a later pass.
  connect(d, &QAbstractEventDispatcher::awake, this, &BusyMeter::Awake,
          Qt::DirectConnection);
  connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
          &BusyMeter::AboutToBlock, Qt::DirectConnection);
  stretchesMs_.reserve(1 << 16);
  lastBlockCpuMs_ = ThreadCpuMs();
}

void BusyMeter::Clear() {
  stretchesMs_.clear();
  longestCpuMs_ = 0;
  lastBlockCpuMs_ = ThreadCpuMs();
  busy_ = false;
}

double BusyMeter::LongestMs() const {
  return stretchesMs_.empty()
             ? 0
             : *std::max_element(stretchesMs_.begin(), stretchesMs_.end());
}

void BusyMeter::Awake() {
  // Several awake signals may come before the next block: the stretch
  // starts at the first.
  if (busy_) return;
  busy_ = true;
  since_ = Clock::now();
}

void BusyMeter::AboutToBlock() {
  const double cpuMs = ThreadCpuMs();
  longestCpuMs_ = std::max(longestCpuMs_, cpuMs - lastBlockCpuMs_);
  lastBlockCpuMs_ = cpuMs;
  // No wake-up since the last block or Clear: there is no stretch to store, though the CPU time
  // above still counted.
  if (!busy_) return;
  busy_ = false;
  stretchesMs_.push_back(
      std::chrono::duration<double, std::milli>(Clock::now() - since_).count());
}

}  // namespace varnel::testing
