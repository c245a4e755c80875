#pragma once

// Paces the repaints of a top-level window to at most one per frame.
//
// During a run the workers change the main window's lists, labels and fill
// bars hundreds of times a second. Left alone, each change repaints the
// window and pushes it to the display server at once (a fill bar even
// repaints synchronously), so the window thread spends its time on pictures
// no eye can tell apart, and every view call that waits for it waits
// longer. A repaint asked for within a frame of the last one is held back
// and carried out when the frame is over, together with everything changed
// meanwhile: nothing is lost, changes are only merged. View calls are
// untouched and stay synchronous; only the painting is paced.
//
// After user input to the window (a click, a key, the pointer entering a
// button, focus) the window is repainted as soon as the input has been
// handled, so a pressed button or a changed button state shows without
// waiting for the frame to end.
//
// Requires: `window` is a top-level widget on the window thread and
// outlives this object (make the pacer its child). Guarantees: every
// repaint asked for is carried out no later than one frame after the
// previous repaint.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace varnel::ui {

class RepaintPacer final : public QObject {
 public:
  // A display refreshes about 60 times a second.
  static constexpr std::chrono::milliseconds kFrame{16};
  // Milliseconds of a monotonic clock (a test may stand its own in).
  using MsClock = std::function<qint64()>;

  explicit RepaintPacer(QWidget* window,
                        std::chrono::milliseconds frame = kFrame,
                        MsClock clock = {});
  ~RepaintPacer() override;

  // Repaints carried out and held back since the pacer was made.
  int repaints() const { return repaints_; }
  int heldBack() const { return heldBack_; }
  // Whether a held-back repaint waits for the end of the frame.
  bool waiting() const { return timer_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool InWindow(QObject* object) const;
  void RepaintHeldBack();

  QWidget* window_;
  qint64 frameMs_;
  MsClock clock_;
  QTimer timer_;
  qint64 lastRepaintMs_ = 0;
  bool repaintedOnce_ = false;
  bool inputPending_ = false;  // a repaint once input is handled
  bool releasing_ = false;
  int repaints_ = 0;
  int heldBack_ = 0;
};

}  // namespace varnel::ui
