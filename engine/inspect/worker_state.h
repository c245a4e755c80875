#pragma once

// What a worker is doing, in the terms a learner reads: one state made of
// what its code declares (its activity) and where the layer sees it (its
// block), with suspension and stopping over both.

#include <array>

#include "port/env.h"
#include "text_language.h"

namespace varnel::inspect {

enum class WorkerState : int {
  kStarting,      // created, has not run yet
  kPacing,        // the pause before a transfer
  kProducing,     // making an item (reading the file included)
  kWaiting,       // waiting for a free or filled place or a lock
  kTransferring,  // holding its locks while the item moves
  kWriting,       // waiting for the window to show a change
  kSuspended,     // held by 暂停
  kStopped,       // ended by 结束
};
inline constexpr int kWorkerStateCount = 8;
inline constexpr std::array<WorkerState, kWorkerStateCount> kAllWorkerStates = {
    WorkerState::kStarting,     WorkerState::kPacing,
    WorkerState::kProducing,    WorkerState::kWaiting,
    WorkerState::kTransferring, WorkerState::kWriting,
    WorkerState::kSuspended,    WorkerState::kStopped};

WorkerState StateOf(port::Activity activity, port::Block block, bool suspended,
                    bool stopped);
WorkerState StateOf(const port::WorkerInfo& w);

// "传送前停顿", "等待", … ("pausing", "waiting", … in English).
const char* WorkerStateText(WorkerState s,
                            Language language = Language::kChinese);

}  // namespace varnel::inspect
