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
  return WorkerState::kStarting;
}

WorkerState StateOf(const port::WorkerInfo& w) {
  return StateOf(w.activity, w.block, w.suspended, w.stopped);
}

const char* WorkerStateText(WorkerState s) {
  switch (s) {
    case WorkerState::kStarting:
      return "启动中";
    case WorkerState::kPacing:
      return "传送前停顿";
    case WorkerState::kProducing:
      return "生成数据";
    case WorkerState::kWaiting:
      return "等待";
    case WorkerState::kTransferring:
      return "传送中";
    case WorkerState::kWriting:
      return "更新窗口";
    case WorkerState::kSuspended:
      return "已暂停";
    case WorkerState::kStopped:
      return "已停止";
  }
  return "";
}

}  // namespace varnel::inspect
