/*
 * Times a window's repaints from inside notify, through which Qt delivers events. Delivering an
 * update request can send paint events nested within it; these re-enter notify and raise painted_,
 * which the outer call then reads. Until Watch names a window, events are passed on untimed.
 */
#include "repaint_meter.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace varnel::bench {

namespace {

qint64 NowNs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed();
}

}  // namespace

RepaintTimingApplication::RepaintTimingApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

void RepaintTimingApplication::Watch(const QWidget* window) {
  window_ = window ? window->window() : nullptr;
  watchStartNs_ = NowNs();
  repaintsMs_.clear();
}

double RepaintTimingApplication::WatchedSeconds() const {
  return (NowNs() - watchStartNs_) / 1e9;
}

bool RepaintTimingApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::Paint) painted_ = true;
  if (window_ == nullptr || receiver != window_ ||
      event->type() != QEvent::UpdateRequest)
    return QApplication::notify(receiver, event);
  // An update request that paints nothing (held back, or nothing left to
  // paint) is not a repaint.
  const qint64 t0 = NowNs();
  // Cleared just before delivery, so a paint from before this request cannot count for it.
  painted_ = false;
  const bool handled = QApplication::notify(receiver, event);
  if (painted_) repaintsMs_.push_back((NowNs() - t0) / 1e6);
  return handled;
}

}  // namespace varnel::bench
