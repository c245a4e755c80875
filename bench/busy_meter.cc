/*
 * Collects the lengths of an event loop's busy stretches from two dispatcher signals: Awake marks
 * a start and AboutToBlock stores the time since. The busy_ flag pairs them, so a repeated signal
 * of one kind changes nothing.
 */
#include "busy_meter.h"

#include <QAbstractEventDispatcher>
#include <algorithm>

namespace varnel::bench {

BusyMeter::BusyMeter() {
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  // A direct connection reads the clock within the signal itself, not later from a queued event.
  connect(d, &QAbstractEventDispatcher::awake, this, &BusyMeter::Awake,
          Qt::DirectConnection);
  connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
          &BusyMeter::AboutToBlock, Qt::DirectConnection);
  stretchesMs_.reserve(1 << 16);
}

void BusyMeter::Clear() {
  stretchesMs_.clear();
  // Forgets the stretch under way too, so its coming block adds nothing.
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
  if (!busy_) return;
  busy_ = false;
  stretchesMs_.push_back(
      std::chrono::duration<double, std::milli>(Clock::now() - since_).count());
}

}  // namespace varnel::bench
