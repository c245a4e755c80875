/*
 * Reduces the several facts known about a worker to the one state shown to the reader, and gives
 * that state its words. The checks run from strongest to weakest and the first match wins:
 * stopped, suspended, starting, view call, blocked wait, and last the activity the worker
 * declares. Reordering them changes what is shown.
 */
#include "inspect/worker_state.h"

namespace varnel::inspect {

using port::Activity;
using port::Block;

WorkerState StateOf(Activity activity, Block block, bool suspended,
                    bool stopped) {
  if (stopped || block == Block::kExited) return WorkerState::kStopped;
  if (suspended || block == Block::kSuspended) return WorkerState::kSuspended;
  if (block == Block::kStarting) return WorkerState::kStarting;
  // A view call is the window showing what the worker did, whatever part
  // of its step it made it in.
  if (block == Block::kViewCall) return WorkerState::kWriting;
  // An actual block outweighs the declared activity: a worker that declares kTransferring but is
  // blocked on a mutex shows as waiting.
  if (block == Block::kSemaphore || block == Block::kMutex)
    return WorkerState::kWaiting;
  switch (activity) {
    case Activity::kStarting:
      return WorkerState::kStarting;
    case Activity::kPacing:
      return WorkerState::kPacing;
    case Activity::kProducing:
      return WorkerState::kProducing;
    case Activity::kWaiting:
      // Between two waits of one transfer it still waits for the rest.
      return WorkerState::kWaiting;
    case Activity::kTransferring:
      return WorkerState::kTransferring;
    case Activity::kPublishing:
      return WorkerState::kWriting;
  }
  // Reached only by a value outside the cases above; with no default label, compilers can warn
  // when a new enumerator is not handled.
  return WorkerState::kStarting;
}

WorkerState StateOf(const port::WorkerInfo& w) {
  return StateOf(w.activity, w.block, w.suspended, w.stopped);
}

const char* WorkerStateText(WorkerState s, Language language) {
  switch (s) {
    case WorkerState::kStarting:
      return Say(language, "启动中", "starting");
    case WorkerState::kPacing:
      return Say(language, "传送前停顿", "pausing before transfer");
    case WorkerState::kProducing:
      return Say(language, "生成数据", "producing");
    case WorkerState::kWaiting:
      return Say(language, "等待", "waiting");
    case WorkerState::kTransferring:
      return Say(language, "传送中", "transferring");
    case WorkerState::kWriting:
      return Say(language, "更新窗口", "updating window");
    case WorkerState::kSuspended:
      return Say(language, "已暂停", "suspended");
    case WorkerState::kStopped:
      return Say(language, "已停止", "stopped");
  }
  return "";
}

}  // namespace varnel::inspect
