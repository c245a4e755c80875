#pragma once

// An up-down spinner without a buddy: two small arrow buttons stacked
// vertically. It keeps no value of its own; like the platform's control
// with its default range (whose top end is the smaller number) it reports
// a step of -1 for the up arrow and +1 for the down arrow.

#include <QWidget>

class QToolButton;

namespace varnel::ui {

class UpDown final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kUpDelta = -1;
  static constexpr int kDownDelta = +1;

  explicit UpDown(QWidget* parent = nullptr);

  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

  // Ends a press in progress as if the mouse had left the arrow and been
  // released there: no further auto-repeat, no step at the real release,
  // and no new start when the still-held mouse moves back over the arrow.
  // For a step that opens a modal box: its loop would run the repeat on,
  // and the arrow never sees the release the box takes.
  void EndPress();

 Q_SIGNALS:
  // An arrow was pressed (repeated while held): -1 up, +1 down.
  void deltaPos(int delta);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

}  // namespace varnel::ui
