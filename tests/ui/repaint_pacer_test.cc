// The main window's repaints are paced to one per frame: what changes within
// a frame is painted once when it ends, with nothing lost, and user input is
// answered at once. The pacer's clock is a fake that stands still, so only
// the pacer's own frame timer or input can bring a held-back repaint.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>

#include "windows/repaint_pacer.h"

namespace varnel::ui {
namespace {

using namespace std::chrono_literals;

// Notes each paint of a widget and what it showed then.
class PaintLog final : public QObject {
 public:
  explicit PaintLog(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  int paints = 0;
  QString lastText;
  int lastValue = -1;
  bool lastEnabled = true;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    ++paints;
    if (auto* label = qobject_cast<QLabel*>(widget_)) lastText = label->text();
    if (auto* bar = qobject_cast<QProgressBar*>(widget_))
      lastValue = bar->value();
    lastEnabled = widget_->isEnabled();
    return false;
  }

 private:
  QWidget* widget_;
};

class RepaintPacerTest : public ::testing::Test {
 protected:
  // A small window with what the workers change (a label, a fill bar that
  // repaints synchronously) and a button a user clicks.
  void Show(std::chrono::milliseconds frame) {
    window_ = std::make_unique<QWidget>();
    label_ = new QLabel(QStringLiteral("start"), window_.get());
    label_->setGeometry(10, 10, 120, 20);
    bar_ = new QProgressBar(window_.get());
    bar_->setGeometry(10, 40, 120, 20);
    bar_->setRange(0, 100);
    button_ = new QPushButton(QStringLiteral("Pause"), window_.get());
    button_->setGeometry(10, 70, 120, 30);
    QObject::connect(button_, &QPushButton::clicked, button_,
                     [this] { button_->setEnabled(false); });
    window_->resize(160, 120);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
    // Paced from here on, the window shown and painted.
    pacer_ = new RepaintPacer(window_.get(), frame, [this] { return nowMs_; });
    labelLog_ = std::make_unique<PaintLog>(label_);
    barLog_ = std::make_unique<PaintLog>(bar_);
    buttonLog_ = std::make_unique<PaintLog>(button_);
  }

  qint64 nowMs_ = 1'000;
  std::unique_ptr<QWidget> window_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* button_ = nullptr;
  RepaintPacer* pacer_ = nullptr;
  std::unique_ptr<PaintLog> labelLog_, barLog_, buttonLog_;
};

TEST_F(RepaintPacerTest, ChangesWithinAFrameArePaintedOnceWhenItEnds) {
  Show(RepaintPacer::kFrame);
  // A frame after the last repaint, a change is painted at once.
  nowMs_ += 16;
  label_->setText(QStringLiteral("0"));
  QCoreApplication::processEvents();
  EXPECT_EQ(labelLog_->paints, 1);
  EXPECT_EQ(labelLog_->lastText, QStringLiteral("0"));
  EXPECT_FALSE(pacer_->waiting());

  // Within the frame (the clock stands still), twenty changes of the label
  // and of the fill bar, whose value change repaints synchronously, are
  // held back...
  for (int i = 1; i <= 20; ++i) {
    label_->setText(QString::number(i));
    bar_->setValue(i * 5);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(labelLog_->paints, 1);
  EXPECT_EQ(barLog_->paints, 0);
  EXPECT_TRUE(pacer_->waiting());
  EXPECT_GE(pacer_->heldBack(), 1);

  // ...and painted together when the frame is over, each as it ends.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !pacer_->waiting(); }, 5000));
  EXPECT_EQ(labelLog_->paints, 2);
  EXPECT_EQ(labelLog_->lastText, QStringLiteral("20"));
  EXPECT_EQ(barLog_->paints, 1);
  EXPECT_EQ(barLog_->lastValue, 100);
}

TEST_F(RepaintPacerTest, InputIsAnsweredWithoutWaitingForTheFrame) {
  // A frame so long that only input can bring the next repaint.
  Show(std::chrono::duration_cast<std::chrono::milliseconds>(1h));
  nowMs_ += 3'600'000;
  label_->setText(QStringLiteral("first"));
  QCoreApplication::processEvents();
  ASSERT_EQ(labelLog_->paints, 1);
  label_->setText(QStringLiteral("held back"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(pacer_->waiting());
  ASSERT_EQ(labelLog_->lastText, QStringLiteral("first"));

  QTest::mouseClick(button_, Qt::LeftButton);
  ASSERT_FALSE(button_->isEnabled());
  // The click's outcome shows, and what was held back goes with it.
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return !buttonLog_->lastEnabled; }, 5000));
  EXPECT_EQ(labelLog_->lastText, QStringLiteral("held back"));
}

}  // namespace
}  // namespace varnel::ui
