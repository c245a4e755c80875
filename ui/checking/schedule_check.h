#pragma once

// One check of every schedule, run on a thread of its own so the window
// stays responsive: started from the window thread, watched by polling
// (Progress, Finished), cancelled at any time; the destructor cancels and
// waits for the thread, which stops within a fraction of a second.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "check/checker.h"

namespace varnel::ui {

class ScheduleCheck final : public QObject {
  Q_OBJECT

 public:
  explicit ScheduleCheck(QObject* parent = nullptr);
  ~ScheduleCheck() override;

  // Starts a check; false while one is running.
  bool Start(const check::CheckRequest& request, double seconds);
  void Cancel();
  // From Start until its verdict is delivered (Finished).
  bool running() const { return poll_.isActive(); }

  check::SearchProgress Progress() const;
  // The verdict of the last check that ended, cancelled ones included.
  const std::optional<check::Verdict>& verdict() const { return verdict_; }
  const check::CheckRequest& request() const { return request_; }

 Q_SIGNALS:
  // Emitted on the window thread a few times a second while it runs.
  void Progressed();
  // Emitted on the window thread once the verdict is in.
  void Finished();

 private:
  void Poll();
  void Join();

  check::CheckRequest request_;
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mu_;  // guards progress_ and result_
  check::SearchProgress progress_;
  std::optional<check::Verdict> result_;
  std::optional<check::Verdict> verdict_;  // window thread only
  QTimer poll_;
};

}  // namespace varnel::ui
