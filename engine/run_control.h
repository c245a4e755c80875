#pragma once

// The six commands of the main window that drive a run: Start, Pause,
// Continue, End, Reset and Parameter settings. They run on the window
// thread, never take a buffer lock and never wait for a worker. The run's
// phase is held only in which buttons are enabled.

#include <memory>

#include "main_view.h"
#include "pipeline_state.h"
#include "port/env.h"
#include "run_dialogs.h"
#include "stage_workers.h"
#include "view_proxy.h"

namespace varnel {

class RunControl {
 public:
  // `view` is the window-side view; the workers get a proxy of it. All four
  // references must outlive this object, and `env` must outlive the workers.
  RunControl(PipelineState& state, port::Env& env, MainView& view,
             RunDialogs& dialogs);
  ~RunControl();  // stops any worker still alive
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // When a worker thread cannot be created, Start takes back the workers it
  // made, leaves the buttons and counters as they were and says so.
  void Start();
  void Pause();
  void Continue();
  void End();
  void Reset();
  void Settings();

  // Sets the protocol the next run follows (null: the standard one).
  // Refused, with nothing changed, while any worker of a run exists or
  // when the protocol does not pass Validate for the current capacities.
  enum class ProtocolChange { kSet, kDuringRun, kInvalid };
  ProtocolChange SetProtocol(std::shared_ptr<const Protocol> protocol);

  // Stops every worker without writing anything (the window is closing).
  void StopAllWorkers();

 private:
  template <typename Fn>
  void ForEachWorker(Fn fn);  // StageId order, slot 0 upward
  // Start's workers of every stage; false, with those it made stopped and
  // their slots and the total given back, if one could not be created.
  bool CreateWorkers();
  void SetButtons(std::initializer_list<std::pair<int, bool>> states);

  PipelineState& state_;
  port::Env& env_;
  MainView& view_;
  RunDialogs& dialogs_;
  ViewProxy proxy_;
  WorkerContext workerContext_;
  bool listsBound_ = false;
};

// Texts the commands write.
inline constexpr const char* kTotalText = "总线程个数：%d";
inline constexpr const char* kEndWaitingText = "等待/阻塞线程数：%d";
inline constexpr const char* kEndRunningText = "运行线程数：%d";

}  // namespace varnel
