#pragma once

// A top-level window's backing store grown with room to spare. On X the
// backing store keeps its shared-memory image while the window still fits
// in it and fills more than half of it, and otherwise makes a new one of the
// window's exact size, which the next paint touches page by page. Dragging
// a window's edge outwards would then cost a fresh image of the whole
// window at every step, about as long as the window thread has for a
// frame. Reserved a quarter larger each way, the image is made again only
// every few steps of a drag, and the view calls waiting on the window
// thread are not held up behind it.

#include <QObject>
#include <QSize>

class QWidget;

namespace varnel::ui {

class BackingStoreHeadroom final : public QObject {
 public:
  // Watches `window`, a top-level widget, which owns the watcher.
  explicit BackingStoreHeadroom(QWidget* window);

  // The size the backing store was last grown to; empty until the window
  // has a backing store and has been resized.
  QSize reserved() const { return reserved_; }

  // How much larger than the window, each way, the store is grown.
  static constexpr double kRoom = 1.25;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Fit(QSize size);

  QWidget* window_;
  QSize reserved_;
};

}  // namespace varnel::ui
