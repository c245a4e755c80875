#pragma once

// A headless pipeline on the simulated clock: the record, a view that
// records every call with the virtual time it was carried out at, dialogs
// that answer as the test says, and the run commands. Tests either drive a
// whole run through RunControl or, after a Start with no threads (which
// creates the objects and binds the lists), place items by hand and spawn
// single workers.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "creation_failing_env.h"
#include "interleaving_env.h"
#include "main_view.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "recording_view.h"
#include "run_control.h"
#include "run_dialogs.h"
#include "stage_workers.h"
#include "text_decoding.h"
#include "view_proxy.h"

namespace varnel::testing {

// The pauses the settings dialog paints in: Put, Move1..Move4, Get.
inline constexpr std::array<int, kStageCount> kTeachingSpeeds = {
    2000, 3000, 4000, 4000, 4000, 4000};

// The first `n` items of every Put thread in random-character mode: its
// generator's codes (x = x * 214013 + 2531011, bits 16..30) modulo 128.
std::vector<std::string> RandomItems(std::size_t n);

// RecordingView that also notes when each call was carried out.
class StampedView : public RecordingView {
 public:
  explicit StampedView(port::SimEnv& env) : env_(env) {}

  // Virtual time of each entry of `calls`.
  std::vector<std::int64_t> times;

  // Calls from index `from` on, each as "<ms> <call>".
  std::vector<std::string> StampedSince(std::size_t from) const;
  // Calls from index `from` on that change something.
  std::vector<std::string> ChangesSince(std::size_t from) const;
  // Every call addressed to control `id`.
  std::vector<std::string> CallsOn(int id) const;
  // Texts inserted into list `id`, in order.
  std::vector<std::string> Inserted(int listId) const;

 protected:
  bool Saw(const Call& call) override {
    RecordingView::Saw(call);
    times.push_back(env_.NowMs());
    return true;
  }

 private:
  port::SimEnv& env_;
};

// Dialogs that close the way the test says.
class ScriptedDialogs : public RunDialogs {
 public:
  explicit ScriptedDialogs(PipelineState& state) : state_(state) {}

  bool confirm = true;  // how the input-source dialog closes
  InputMode mode = InputMode::RandomChar;
  std::string path;
  std::function<void()> onSettings;  // what the settings dialog changes
  std::function<void()> onResults;   // what the results dialog looks at

  int inputShown = 0;
  int settingsShown = 0;
  int resultsShown = 0;
  int startFailedShown = 0;

  void ShowInputSource() override;
  void ShowSettings() override;
  void ShowResults() override {
    ++resultsShown;
    if (onResults) onResults();
  }
  void ShowStartFailed() override { ++startFailedShown; }

 private:
  PipelineState& state_;
};

class PipelineRig {
 public:
  // What the workers and the commands run on.
  enum class Workers {
    kSim,              // the SimEnv itself
    kInterleaving,     // others get in while one of them reads the input file
    kCreationMayFail,  // `creation` can make a worker's creation fail
  };
  explicit PipelineRig(Workers on = Workers::kSim);
  PipelineRig(const PipelineRig&) = delete;
  PipelineRig& operator=(const PipelineRig&) = delete;

  // Declaration order matters: the commands stop their workers before the
  // Env unwinds and joins the rest.
  PipelineState state;
  port::SimEnv env;  // the test drives this one
  InterleavingEnv interleaving{env};
  CreationFailingEnv creation{env};
  port::Env& workerEnv;  // what the workers and the commands use
  StampedView view{env};
  ScriptedDialogs dialogs{state};
  ViewProxy proxy{workerEnv, view};
  WorkerContext ctx{state, workerEnv, proxy};
  RunControl control{state, workerEnv, view, dialogs};

  void SetThreads(const std::array<int, kStageCount>& counts);
  void SetSpeeds(const std::array<int, kStageCount>& ms);
  void SetCapacities(const std::array<int, kBufferCount>& capacities);

  // Start with no threads at all: objects created, lists bound, nothing
  // running. The thread counts are restored afterwards.
  void StartEmpty();
  // Puts `items` into a buffer as if earlier transfers had placed them:
  // list entries, count, putCount and fresh semaphores that agree.
  void Preload(BufferId id, const std::vector<std::string>& items);
  // One worker of `stage`, outside the thread tables; counted in
  // totalThreads as Start would.
  port::WorkerId Spawn(StageId stage);

  // Owner of a buffer's current lock, as the layer reports it.
  port::WorkerId LockOwner(BufferId id);
  // Units a semaphore holds now.
  int Units(const std::shared_ptr<port::Semaphore>& s);
  // The worker's entry in a snapshot; fails the test if absent.
  static const port::WorkerInfo* Find(const port::Snapshot& snap,
                                      port::WorkerId id);
  // Run workers of the thread tables, in creation order of the snapshot.
  std::vector<port::WorkerId> TableWorkers();

  std::vector<std::string> List(BufferId id) const {
    return view.List(state.buffers[static_cast<int>(id)].list);
  }
  BufferState& Buf(BufferId id) { return state.buffer(id); }
};

// While it lives, the system has no GBK converter (DecodeLine and EncodeGbk
// find none to open).
class GbkConverterMissing {
 public:
  GbkConverterMissing();
  ~GbkConverterMissing();
  GbkConverterMissing(const GbkConverterMissing&) = delete;
  GbkConverterMissing& operator=(const GbkConverterMissing&) = delete;

 private:
  bool previous_;
};

// A scratch directory removed when the test ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Writes `bytes` to a file in the directory; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string PathOf(const std::string& name) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace varnel::testing
