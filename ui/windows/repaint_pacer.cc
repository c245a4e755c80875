#include "windows/repaint_pacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace varnel::ui {

namespace {

qint64 SteadyMs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// What a user does to a window and expects to see answered at once.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      return true;
    default:
      return false;
  }
}

}  // namespace

RepaintPacer::RepaintPacer(QWidget* window, std::chrono::milliseconds frame,
                           MsClock clock)
    : QObject(window),
      window_(window),
      frameMs_(frame.count()),
      clock_(clock ? std::move(clock) : MsClock(SteadyMs)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &RepaintPacer::RepaintHeldBack);
  // The window's repaints come to it as update requests, and input comes
  // to whichever of its widgets has the pointer or the focus: one filter
  // for the whole application sees both, each event once.
  QCoreApplication::instance()->installEventFilter(this);
}

RepaintPacer::~RepaintPacer() {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->removeEventFilter(this);
}

bool RepaintPacer::InWindow(QObject* object) const {
  return object->isWidgetType() &&
         static_cast<QWidget*>(object)->window() == window_;
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsUserInput(type)) {
    if (InWindow(watched)) {
      // What the input changes is painted as soon as it has been handled,
      // with whatever was held back, instead of at the end of the frame.
      // Not before: a press and its release that arrive together are
      // painted once, in the state the click leaves.
      inputPending_ = true;
      timer_.start(0);
    }
    return false;
  }
  if (type != QEvent::UpdateRequest || watched != window_) return false;
  const qint64 now = clock_();
  const bool frameOver = !repaintedOnce_ || now - lastRepaintMs_ >= frameMs_;
  if (releasing_ || frameOver) {
    // This repaint paints everything changed so far, held back or not;
    // after input, the repaint once it has been handled is still to come.
    if (!inputPending_) timer_.stop();
    lastRepaintMs_ = now;
    repaintedOnce_ = true;
    ++repaints_;
    return false;
  }
  ++heldBack_;
  if (!timer_.isActive()) {
    const qint64 left = frameMs_ - (now - lastRepaintMs_);
    timer_.start(static_cast<int>(std::clamp<qint64>(left, 0, frameMs_)));
  }
  return true;
}

void RepaintPacer::RepaintHeldBack() {
  QEvent request(QEvent::UpdateRequest);
  inputPending_ = false;
  releasing_ = true;
  QCoreApplication::sendEvent(window_, &request);
  releasing_ = false;
}

}  // namespace varnel::ui
