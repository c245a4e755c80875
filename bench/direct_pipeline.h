#pragma once

// The pipeline written directly on the standard library, the yardstick of
// the engine's overhead: the same stages and buffers, the same waits and
// give-backs in the same order, the same view calls with the same texts,
// and no pause or hold. Only the platform layer is missing: no checkpoints,
// no suspend or stop marks, no observation. Its semaphores are either
// std::counting_semaphore (whose release in libstdc++ wakes every waiter,
// and whose wait spins first) or a plain mutex and condition variable.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "main_view.h"
#include "run_config.h"

namespace varnel::bench {

class DirectPipeline {
 public:
  enum class Calls {
    kWindowThread,  // every view call handed to a window thread, as designed
    kInline,        // view calls made on the worker itself (the bare floor)
  };

  enum class Semaphores { kStd, kCondvar };
  class Semaphore;

  DirectPipeline(const RunConfig& config, MainView& view, Calls calls,
                 Semaphores semaphores = Semaphores::kStd);
  ~DirectPipeline();  // stops the workers if Stop was not called
  DirectPipeline(const DirectPipeline&) = delete;
  DirectPipeline& operator=(const DirectPipeline&) = delete;

  void Start();
  // Stops every worker and waits for them; returns the transfers completed.
  long long Stop();

 private:
  struct Buffer;
  class Window;

  void PutLoop();
  void TransferLoop(int src, int dst);  // dst < 0: Get
  // False once the pipeline stops.
  bool Acquire(Semaphore& s);
  template <typename Fn>
  void ViewCall(Fn&& fn);

  void WriteThreadLabels(int running);
  void WriteCountLabels(int id);
  void WritePutLabel(int id);
  void SetFillBar(int id);

  RunConfig config_;
  MainView& view_;
  const Calls calls_;
  const Semaphores semaphores_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::unique_ptr<Window> window_;
  std::vector<std::thread> workers_;
  std::atomic<bool> stop_{false};
  std::atomic<int> runningThreads_{0};
  std::atomic<long long> transfers_{0};
};

}  // namespace varnel::bench
