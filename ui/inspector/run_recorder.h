#pragma once

// Keeps the inspector's picture of the run up to date whether or not the
// inspector is open: ten times a second it takes a snapshot and drains the
// layer's event stream into the run's history. It only reads the layer;
// no worker ever waits for it.

#include <QObject>
#include <QTimer>

#include "inspect/run_history.h"
#include "port/env.h"
#include "simulation/recorded_run.h"

namespace varnel::ui {

class RunRecorder final : public QObject, public RecordedRun {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 100;

  // Create on the window thread; starts recording at once.
  explicit RunRecorder(port::Env& env, QObject* parent = nullptr);

  // Takes a snapshot, then the events since the last one (window thread).
  void Refresh() override;

  const port::Snapshot& snapshot() const { return snapshot_; }
  const inspect::RunHistory& history() const override { return history_; }
  void StartAfresh() override;

 Q_SIGNALS:
  void Refreshed();

 private:
  port::Env& env_;
  QTimer timer_;
  port::Snapshot snapshot_;
  inspect::RunHistory history_;
};

}  // namespace varnel::ui
