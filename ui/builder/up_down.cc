#include "builder/up_down.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolButton>

#include "accessible_names.h"
#include "builder/source_text.h"

namespace varnel::ui {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setObjectName(QStringLiteral("up"));
  down_->setObjectName(QStringLiteral("down"));
  // The arrows show no text; a screen reader says what each does.
  ShowAccessibleName(*up_, QString::fromUtf8(res::kStepUpName));
  ShowAccessibleName(*down_, QString::fromUtf8(res::kStepDownName));
  connect(up_, &QToolButton::clicked, this,
          [this] { Q_EMIT deltaPos(kUpDelta); });
  connect(down_, &QToolButton::clicked, this,
          [this] { Q_EMIT deltaPos(kDownDelta); });
}

void UpDown::EndPress() {
  for (QToolButton* b : {up_, down_}) {
    // A release off the button is the one way to clear its pressed state:
    // it lets go of the arrow and stops the repeat timer without a click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1),
                        b->mapToGlobal(QPointF(-1, -1)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &release);
  }
}

void UpDown::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int top = height() / 2;
  up_->setGeometry(0, 0, w, top);
  down_->setGeometry(0, top, w, height() - top);
}

}  // namespace varnel::ui
