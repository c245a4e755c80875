/*
 * Joins a timeline to a zoom slider and a scroll bar and keeps the three in step. A refresh passes
 * the lanes, the frozen state and the newest time to the timeline, then sets the bar from what it
 * shows. The user's moves go the other way, and the timeline answers with ViewChanged, which sets
 * both controls again, guarded so that this is not taken for another move.
 */
#include "inspector/pages/timeline_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "builder/source_text.h"
#include "inspect/inspector_rows.h"
#include "inspector/parts/figure_texts.h"
#include "inspector/parts/timeline_view.h"

namespace varnel::ui {

namespace {

// The zoom slider's position for a span, on a logarithmic scale.
constexpr int kZoomSteps = 100;
// For a span of 20 s between 1 s and 600 s: ln 20 / ln 600 = 0.468, so position 47.
int ZoomPosition(std::int64_t spanUs) {
  const double lo = std::log(static_cast<double>(TimelineView::kMinSpanUs));
  const double hi = std::log(static_cast<double>(TimelineView::kMaxSpanUs));
  return static_cast<int>(std::lround(
      (std::log(static_cast<double>(spanUs)) - lo) / (hi - lo) * kZoomSteps));
}
// Undoes ZoomPosition only up to rounding: position 47 gives about 20.2 s, not 20 s.
std::int64_t ZoomSpan(int position) {
  const double lo = std::log(static_cast<double>(TimelineView::kMinSpanUs));
  const double hi = std::log(static_cast<double>(TimelineView::kMaxSpanUs));
  return static_cast<std::int64_t>(
      std::exp(lo + (hi - lo) * position / kZoomSteps));
}

// No live worker moves: the run is paused, over, or not begun.
bool RunStandsStill(const port::Snapshot& s) {
  // Also true when there are no workers at all.
  return std::none_of(s.workers.begin(), s.workers.end(),
                      [](const port::WorkerInfo& w) {
                        return w.block != port::Block::kExited && !w.suspended;
                      });
}

}  // namespace

TimelinePage::TimelinePage(QWidget* parent) : InspectorPage(parent) {
  timeline_ = new TimelineView(this);
  auto* area = new QScrollArea(this);
  area->setWidget(timeline_);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  scroll_ = new QScrollBar(Qt::Horizontal, this);
  zoom_ = new QSlider(Qt::Horizontal, this);
  zoom_->setRange(0, kZoomSteps);
  zoom_->setValue(ZoomPosition(timeline_->spanUs()));
  historyNote_ = new QLabel(this);
  historyNote_->setWordWrap(true);

  connect(zoom_, &QSlider::valueChanged, this,
          [this](int v) { timeline_->SetSpanUs(ZoomSpan(v)); });
  connect(timeline_, &TimelineView::ViewChanged, this, [this] {
    // Otherwise setValue would call SetSpanUs with the span of the rounded position, and a span of
    // 20 s could turn into 20.2 s.
    const QSignalBlocker block(zoom_);
    zoom_->setValue(ZoomPosition(timeline_->spanUs()));
    SyncScrollBar();
  });
  // The bar's value is the left edge while ScrollTo wants the right one, hence the span added: 50
  // with a span of 20 s ends the view at 25 s. The bar's far end means the newest time.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncingScroll_) return;
    // The bar counts tenths of a second from the run's start.
    if (v >= scroll_->maximum())
      timeline_->Follow();
    else if (history_)
      timeline_->ScrollTo(history_->startUs() +
                          static_cast<std::int64_t>(v) * 100'000 +
                          timeline_->spanUs());
  });

  auto* controls = new QHBoxLayout;
  auto* zoomLabel = new QLabel(this);
  ShowText(*zoomLabel, QT_TRANSLATE_NOOP("Varnel", "缩放："));
  controls->addWidget(zoomLabel);
  controls->addWidget(zoom_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addWidget(area, 1);
  layout->addWidget(scroll_);
  layout->addWidget(historyNote_);
  Retranslate();
}

void TimelinePage::Retranslate() {
  zoom_->setToolTip(tr("缩放（也可按住 Ctrl 滚动鼠标滚轮）"));
}

void TimelinePage::Refresh(const port::Snapshot& snapshot,
                           const inspect::RunHistory& h) {
  // Kept by address for the scroll bar between refreshes, so the history must outlive that use.
  history_ = &h;
  std::vector<std::uint32_t> lanes;
  for (const inspect::ThreadRow& r : inspect::ThreadRows(snapshot, h))
    lanes.push_back(r.id);
  // After End no worker is live: the lanes of the last run stay.
  if (lanes.empty())
    for (const auto& [id, w] : h.workers()) lanes.push_back(id);
  timeline_->SetLanes(&h, std::move(lanes));
  // Before SetNow, which leaves the right edge alone once frozen.
  timeline_->SetFrozen(RunStandsStill(snapshot));
  timeline_->SetNow(h.nowUs());
  SyncScrollBar();
  if (h.droppedBeforeUs() > 0) {
    historyNote_->setText(
        tr("只保留最近的记录：%1 之前的记录已丢弃。")
            .arg(SecondsSinceStartText(h, h.droppedBeforeUs())));
  } else if (h.lostEvents() > 0) {
    historyNote_->setText(
        tr("有 %1 条记录来不及读取，已丢失。").arg(h.lostEvents()));
  } else {
    historyNote_->clear();
  }
}

void TimelinePage::SyncScrollBar() {
  if (!history_) return;
  const inspect::RunHistory& h = *history_;
  const std::int64_t length =
      std::max<std::int64_t>(0, h.nowUs() - h.startUs());
  // The last left edge that still fills the view: a 60 s run with a 20 s span gives 400, a run
  // shorter than the span 0.
  const int maximum = static_cast<int>(
      std::max<std::int64_t>(0, length - timeline_->spanUs()) / 100'000);
  // setRange and setValue can both emit valueChanged; the handler would take that for a scroll and
  // could end following.
  syncingScroll_ = true;
  scroll_->setRange(0, maximum);
  scroll_->setPageStep(static_cast<int>(timeline_->spanUs() / 100'000));
  scroll_->setValue(timeline_->following()
                        ? maximum
                        : static_cast<int>((timeline_->endUs() -
                                            timeline_->spanUs() - h.startUs()) /
                                           100'000));
  syncingScroll_ = false;
}

}  // namespace varnel::ui
