// A 5 MB item read from a file, placed in Buffer1 and moved to Buffer2
// through the program's main window on real threads. A list shows only the
// first 200 characters of an entry, so the window thread's turns while
// such an item passes should be those of a short item's: the longest,
// on the thread's CPU clock, stays under a frame.

#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks.h"
#include "busy_meter.h"
#include "control_ids.h"
#include "port/thread_env.h"
#include "report.h"
#include "run_dialogs.h"
#include "window_rig.h"
#include "app/run_session.h"
#include "windows/main_window.h"

namespace varnel::bench {

namespace {

constexpr std::size_t kItemBytes = 5u << 20;

// One Put and one Move1 thread without pauses, reading the file.
class FileInputDialogs final : public RunDialogs {
 public:
  FileInputDialogs(PipelineState& state, std::string path)
      : state_(state), path_(std::move(path)) {}
  void ShowInputSource() override {
    for (StageState& s : state_.stages) {
      s.threadCount = 0;
      s.speedMs = 0;
    }
    state_.stage(StageId::Put).threadCount = 1;
    state_.stage(StageId::Move1).threadCount = 1;
    state_.inputMode = InputMode::FromFile;
    state_.inputFilePath = path_;
    state_.startConfirmed = 1;
  }
  void ShowSettings() override {}
  void ShowResults() override {}

 private:
  PipelineState& state_;
  std::string path_;
};

// The window thread's longest turn on its CPU clock while the item is
// placed, moved and painted; -1 if it never arrived.
double LongestTurnWhileItPasses(const std::string& path) {
  PipelineState state;
  port::ThreadEnv env;
  FileInputDialogs dialogs(state, path);
  ui::MainWindow window;
  ui::RunSession run(window, state, env, dialogs);
  window.show();
  PumpEvents(300);  // the window's first paint
  auto* list2 = window.controls().Get<QListWidget>(kBuffer2List);
  testing::BusyMeter meter;
  run.StartRun();
  for (int waited = 0; list2->count() == 0 && waited < 60000; waited += 10)
    PumpEvents(10);
  const bool arrived = list2->count() > 0;
  PumpEvents(50);  // painted
  const double longest = meter.LongestCpuMs();
  run.EndRun();
  window.done(0);
  return arrived ? longest : -1;
}

}  // namespace

void RunLongItemBench(const Options& o) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("long.txt").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    const std::string unit = "汉字ab";
    for (std::size_t n = 0; n < kItemBytes; n += unit.size()) out << unit;
    out << '\n';
  }
  const int runs = o.quick ? 3 : 6;
  std::vector<double> turns;
  for (int r = 0; r < runs; ++r)
    turns.push_back(LongestTurnWhileItPasses(path));
  if (*std::min_element(turns.begin(), turns.end()) < 0) {
    PrintInfo("5 MB item", "never arrived in Buffer2", "");
    return;
  }
  PrintAtMost("5 MB item: window thread longest turn on its CPU clock",
              *std::max_element(turns.begin(), turns.end()), 16, "ms", 2);
  PrintInfo("5 MB item: longest turn, median",
            Fixed(Percentile(turns, 50), 2) + " ms",
            std::to_string(runs) + " runs, one Put and one Move1 thread");
}

}  // namespace varnel::bench
