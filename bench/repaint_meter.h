#pragma once

// Times every repaint of a top-level window: the application notes how long
// each update request of the window took that painted something (paint and
// push to the X server). Create it in place of QApplication.

#include <QApplication>
#include <vector>

namespace varnel::bench {

class RepaintTimingApplication final : public QApplication {
 public:
  RepaintTimingApplication(int& argc, char** argv);

  // Starts (or restarts) noting the repaints of `window`'s top level.
  void Watch(const QWidget* window);
  // Durations of the repaints since Watch, in milliseconds.
  const std::vector<double>& repaintsMs() const { return repaintsMs_; }
  // Seconds since Watch.
  double WatchedSeconds() const;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  const QWidget* window_ = nullptr;
  qint64 watchStartNs_ = 0;
  std::vector<double> repaintsMs_;
  bool painted_ = false;
};

}  // namespace varnel::bench
