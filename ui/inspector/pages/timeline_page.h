#pragma once

// The page "时间线": every worker's states over time, with a zoom slider
// (on a logarithmic scale), a scroll bar over the whole run, and a note
// when older records were dropped or lost.

#include "inspector/pages/inspector_page.h"

class QLabel;
class QScrollBar;
class QSlider;

namespace varnel::ui {

class TimelineView;

class TimelinePage final : public InspectorPage {
  Q_OBJECT

 public:
  explicit TimelinePage(QWidget* parent = nullptr);

  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;
  void Retranslate() override;

  TimelineView* timeline() const { return timeline_; }
  QLabel* historyNote() const { return historyNote_; }

 private:
  // Puts the scroll bar where the timeline shows, over the run so far.
  void SyncScrollBar();

  const inspect::RunHistory* history_ = nullptr;  // the last refresh's
  TimelineView* timeline_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QSlider* zoom_ = nullptr;
  QLabel* historyNote_ = nullptr;
  bool syncingScroll_ = false;
};

}  // namespace varnel::ui
