/*
 * Draws lanes of coloured stretches from a run history it does not own. The view is the time from
 * endUs_ - spanUs_ to endUs_; TimeAt and XOf turn pixels into times and back, for the tooltip and
 * the painting. SetNow moves the right edge only while following and not frozen. SetSpanUs,
 * ScrollTo and Follow emit ViewChanged so that controls outside can catch up; SetLanes, SetNow and
 * SetFrozen do not.
 */
#include "inspector/parts/timeline_view.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "builder/display_scale.h"
#include "inspect/inspector_rows.h"
#include "inspector/parts/state_colors.h"
#include "settings/app_language.h"

namespace varnel::ui {

namespace {

// The time axis above the lanes: 18 pixels at 100 %, its labels in the
// application font, which follows the display scale.
int AxisHeight() {
  return static_cast<int>(std::lround(18 * DisplayScale::Instance().factor()));
}

// "12.5 秒" on the time axis.
QString SecondsText(const QString& seconds) {
  return QCoreApplication::translate("Varnel", "%1 秒").arg(seconds);
}

// The stretch of `track` that holds `us`, or -1.
int StretchAt(const inspect::WorkerTrack& track, std::int64_t us) {
  // Needs the stretches in order of their start: upper_bound finds the first that starts after
  // `us`, and the one before it holds `us`. With starts at 0, 5 and 9, 7 gives index 1 and so does
  // 5.
  const auto& s = track.stretches;
  auto it =
      std::upper_bound(s.begin(), s.end(), us,
                       [](std::int64_t t, const inspect::StateStretch& st) {
                         return t < st.startUs;
                       });
  if (it == s.begin()) return -1;
  return static_cast<int>(it - s.begin()) - 1;
}

QString Seconds(std::int64_t us) {
  return QString::number(static_cast<double>(us) / 1e6, 'f', 1);
}

}  // namespace

TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  // Qt then does not clear the widget first, so paintEvent has to fill all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimelineView::SetLanes(const inspect::RunHistory* history,
                            std::vector<std::uint32_t> workerIds) {
  history_ = history;
  // The size hint depends on the number of lanes, so the layout is asked again only when they
  // change.
  if (workerIds != lanes_) {
    lanes_ = std::move(workerIds);
    updateGeometry();
  }
  update();
}

void TimelineView::SetNow(std::int64_t nowUs) {
  if (following_ && !frozen_) endUs_ = nowUs;
  update();
}

void TimelineView::SetFrozen(bool frozen) {
  frozen_ = frozen;
}

void TimelineView::SetSpanUs(std::int64_t spanUs) {
  spanUs_ = std::clamp(spanUs, kMinSpanUs, kMaxSpanUs);
  update();
  Q_EMIT ViewChanged();
}

void TimelineView::ScrollTo(std::int64_t endUs) {
  following_ = false;
  endUs_ = endUs;
  update();
  Q_EMIT ViewChanged();
}

void TimelineView::Follow() {
  following_ = true;
  // While frozen the edge stays, but following is on again and SetNow moves it once the run goes
  // on.
  if (history_ && !frozen_) endUs_ = history_->nowUs();
  update();
  Q_EMIT ViewChanged();
}

int TimelineView::LaneHeight() const {
  return fontMetrics().height() + 4;
}

int TimelineView::LabelWidth() const {
  return fontMetrics().horizontalAdvance(QStringLiteral("Move4 #10")) + 12;
}

QSize TimelineView::sizeHint() const {
  return {640, AxisHeight() + LaneHeight() * std::max<int>(6, lanes_.size())};
}

QSize TimelineView::minimumSizeHint() const {
  return {LabelWidth() + 120, AxisHeight() + LaneHeight() * 3};
}

int TimelineView::LaneAt(int y) const {
  if (y < AxisHeight()) return -1;
  const int lane = (y - AxisHeight()) / LaneHeight();
  return lane < static_cast<int>(lanes_.size()) ? lane : -1;
}

std::int64_t TimelineView::TimeAt(int x) const {
  // At least 1, as a widget just as wide as its labels would divide by zero.
  const int plot = std::max(1, width() - LabelWidth());
  return endUs_ - spanUs_ +
         (static_cast<std::int64_t>(x - LabelWidth()) * spanUs_) / plot;
}

// Times outside the view land on its edges, so a stretch begun earlier is drawn from the left
// edge. With a span of 20 s and a plot of 400 pixels, 5 s after the left edge is 100 pixels past
// the labels.
int TimelineView::XOf(std::int64_t us) const {
  const int plot = std::max(1, width() - LabelWidth());
  const std::int64_t from = endUs_ - spanUs_;
  const std::int64_t clamped = std::clamp(us, from, endUs_);
  return LabelWidth() + static_cast<int>(((clamped - from) * plot) /
                                         std::max<std::int64_t>(1, spanUs_));
}

void TimelineView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  const int laneH = LaneHeight();
  const int labelW = LabelWidth();
  const std::int64_t from = endUs_ - spanUs_;
  const std::int64_t start = history_ ? history_->startUs() : 0;

  // The time axis: a tick per step that leaves room for its label.
  p.setPen(palette().color(QPalette::Text));
  const std::int64_t steps[] = {100'000,     500'000,    1'000'000,  2'000'000,
                                5'000'000,   10'000'000, 30'000'000, 60'000'000,
                                120'000'000, 300'000'000};
  const int plot = std::max(1, width() - labelW);
  std::int64_t step = steps[std::size(steps) - 1];
  for (std::int64_t s : steps) {
    // Pixels per step: with a plot of 800, a span of 20 s and labels needing 58, 1 s gives 40 and
    // 2 s gives 80, so the step is 2 s.
    if (s * plot / spanUs_ >=
        fontMetrics().horizontalAdvance(SecondsText(QStringLiteral("000.0"))) +
            8) {
      step = s;
      break;
    }
  }
  // Rounded up to a whole step since the run's start: a left edge at 5 s with a step of 2 s puts
  // the first tick at 6 s.
  const std::int64_t first =
      ((std::max(from, start) - start + step - 1) / step) * step + start;
  for (std::int64_t t = first; t <= endUs_; t += step) {
    const int x = XOf(t);
    p.drawLine(x, AxisHeight() - 4, x, height());
    p.drawText(x + 2, AxisHeight() - 5, SecondsText(Seconds(t - start)));
  }

  if (!history_) return;
  for (int lane = 0; lane < static_cast<int>(lanes_.size()); ++lane) {
    const inspect::WorkerTrack* track = history_->FindWorker(lanes_[lane]);
    const int y = AxisHeight() + lane * laneH;
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(4, y, labelW - 8, laneH), Qt::AlignVCenter | Qt::AlignLeft,
               track ? QString::fromStdString(track->name) : QString());
    if (!track) continue;
    const auto& s = track->stretches;
    // The stretch that holds the left edge, or the first one when the worker began later.
    int i = std::max(0, StretchAt(*track, from));
    for (; i < static_cast<int>(s.size()) && s[i].startUs <= endUs_; ++i) {
      const std::int64_t until = i + 1 < static_cast<int>(s.size())
                                     ? s[i + 1].startUs
                                     : history_->nowUs();
      const int x0 = XOf(s[i].startUs);
      // At least one pixel, so a very short state still shows.
      const int x1 = std::max(x0 + 1, XOf(until));
      p.fillRect(QRect(x0, y + 2, x1 - x0, laneH - 4), StateColor(s[i].state));
    }
  }
  // Painted last, to cover the lanes where records were dropped.
  if (history_->droppedBeforeUs() > from) {
    const int x = XOf(history_->droppedBeforeUs());
    p.fillRect(QRect(labelW, AxisHeight(), x - labelW, height()),
               palette().window());
  }
}

void TimelineView::wheelEvent(QWheelEvent* e) {
  const int steps = e->angleDelta().y() / 120;
  if (steps == 0) return;
  if (e->modifiers() & Qt::ControlModifier) {
    // Zoom about the right edge: each step halves or doubles the span.
    std::int64_t span = spanUs_;
    for (int i = 0; i < std::abs(steps); ++i)
      span = steps > 0 ? span / 2 : span * 2;
    SetSpanUs(span);
  } else {
    // A notch up goes back a tenth of the span, 2 s of 20 s, and ScrollTo ends following.
    ScrollTo(endUs_ - steps * spanUs_ / 10);
  }
  e->accept();
}

QString TimelineView::DescribeAt(QPoint pos) const {
  const int lane = LaneAt(pos.y());
  if (!history_ || lane < 0 || pos.x() < LabelWidth()) return QString();
  const inspect::WorkerTrack* track = history_->FindWorker(lanes_[lane]);
  if (!track) return QString();
  const std::int64_t at = TimeAt(pos.x());
  const int i = StretchAt(*track, at);
  // The last stretch has no end of its own, so times after now must be turned away here.
  if (i < 0 || at > history_->nowUs()) return QString();
  const auto& s = track->stretches;
  const std::int64_t until =
      i + 1 < static_cast<int>(s.size()) ? s[i + 1].startUs : history_->nowUs();
  const std::int64_t start = history_->startUs();
  const Language language = CurrentLanguage();
  // One arg call with all four texts replaces them in a single pass, so a "%2" in a worker's name
  // is not taken for a placeholder.
  return QCoreApplication::translate("Varnel", "%1：%2\n%3 秒起，持续 %4")
      .arg(QString::fromStdString(track->name),
           QString::fromUtf8(inspect::WorkerStateText(s[i].state, language)),
           Seconds(s[i].startUs - start),
           QString::fromStdString(
               inspect::DurationText(until - s[i].startUs, language)));
}

bool TimelineView::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString text = DescribeAt(help->pos());
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(e);
}

}  // namespace varnel::ui
