#include "paint/backing_store_headroom.h"

#include <QBackingStore>
#include <QEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace varnel::ui {

BackingStoreHeadroom::BackingStoreHeadroom(QWidget* window)
    : QObject(window), window_(window) {
  window->installEventFilter(this);
}

bool BackingStoreHeadroom::eventFilter(QObject* watched, QEvent* e) {
  if (watched == window_ && e->type() == QEvent::Resize)
    Fit(static_cast<QResizeEvent*>(e)->size());
  return false;
}

void BackingStoreHeadroom::Fit(QSize size) {
  QBackingStore* store =
      window_->isWindow() ? window_->backingStore() : nullptr;
  if (!store || size.isEmpty()) return;
  const auto area = [](QSize s) {
    return static_cast<double>(s.width()) * s.height();
  };
  // Within the room already made, and filling more than half of it: the
  // store keeps its image as it is.
  const bool fits = reserved_.isValid() && size.width() <= reserved_.width() &&
                    size.height() <= reserved_.height() &&
                    area(size) * 2 > area(reserved_);
  if (fits) return;
  QSize room(static_cast<int>(std::ceil(size.width() * kRoom)),
             static_cast<int>(std::ceil(size.height() * kRoom)));
  // Never beyond what the screen can show, unless the window already is.
  if (const QScreen* screen = window_->screen())
    room = room.boundedTo(screen->virtualSize()).expandedTo(size);
  reserved_ = room;
  // The window's own repaint brings the store back to the window's size,
  // inside the image made here.
  store->resize(room);
}

}  // namespace varnel::ui
