#include "inspector/run_recorder.h"

namespace varnel::ui {

RunRecorder::RunRecorder(port::Env& env, QObject* parent)
    : QObject(parent), env_(env) {
  connect(&timer_, &QTimer::timeout, this, &RunRecorder::Refresh);
  timer_.start(kIntervalMs);
}

void RunRecorder::Refresh() {
  // The snapshot first: every object an event names is known by then.
  snapshot_ = env_.Inspect();
  history_.Observe(snapshot_);
  history_.Consume(env_.DrainEvents());
  Q_EMIT Refreshed();
}

void RunRecorder::StartAfresh() {
  snapshot_ = port::Snapshot();
  history_ = inspect::RunHistory();
}

}  // namespace varnel::ui
