#pragma once

// The inspector's timeline: one swimlane per worker, its states over time
// as coloured stretches. It follows the newest time while live, can be
// scrolled back and zoomed (Ctrl + wheel, or SetSpanUs), shows what a
// stretch was when hovered, and stands still while the run is paused.

#include <QWidget>
#include <cstdint>
#include <vector>

#include "inspect/run_history.h"

namespace varnel::ui {

class TimelineView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::int64_t kMinSpanUs = 1'000'000;       // 1 s
  static constexpr std::int64_t kMaxSpanUs = 600'000'000;     // 10 min
  static constexpr std::int64_t kDefaultSpanUs = 20'000'000;  // 20 s

  explicit TimelineView(QWidget* parent = nullptr);

  // Lanes in this order (worker ids); the history to draw from.
  void SetLanes(const inspect::RunHistory* history,
                std::vector<std::uint32_t> workerIds);
  // The newest moment to show on the right edge when following.
  void SetNow(std::int64_t nowUs);
  // While frozen the right edge stays where it is (a paused run).
  void SetFrozen(bool frozen);
  bool frozen() const { return frozen_; }

  void SetSpanUs(std::int64_t spanUs);
  std::int64_t spanUs() const { return spanUs_; }
  // Shows the stretch ending at `endUs` on the right edge and stops
  // following; Follow() goes back to the newest time.
  void ScrollTo(std::int64_t endUs);
  void Follow();
  bool following() const { return following_; }
  std::int64_t endUs() const { return endUs_; }

  // What the stretch under `pos` was, as the tooltip says it; empty when
  // there is none.
  QString DescribeAt(QPoint pos) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  int LaneHeight() const;
  int LabelWidth() const;
  int LaneAt(int y) const;
  std::int64_t TimeAt(int x) const;
  int XOf(std::int64_t us) const;

  const inspect::RunHistory* history_ = nullptr;
  std::vector<std::uint32_t> lanes_;
  std::int64_t spanUs_ = kDefaultSpanUs;
  std::int64_t endUs_ = 0;
  bool following_ = true;
  bool frozen_ = false;
};

}  // namespace varnel::ui
