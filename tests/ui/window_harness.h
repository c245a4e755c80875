#pragma once

// Test harness for the main window: the real MainWindow (its template built
// into widgets) on a PipelineState of its own, a simulated-clock SimEnv and
// stand-in dialogs the test controls. Reusable by the dialogs' tests:
//
//   varnel::testing::WindowHarness h;          // window built, not shown
//   h.Show();                                  // optional (offscreen)
//   h.Click(varnel::kStartButton);                // a real button click
//   h.env.RunFor(3000);                        // workers run; the test
//                                              // thread carries out their
//                                              // view calls inside RunFor
//   EXPECT_EQ(h.Text(varnel::kTotalThreadsLabel), "总线程个数：12");
//
// With SimEnv the test thread is the window thread and the driving thread:
// view calls are carried out inside RunFor/RunUntil/Settle, not through the
// queued hook. Members are destroyed window first, then dialogs, Env, state.

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "control_ids.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "run_dialogs.h"
#include "app/run_session.h"
#include "windows/main_window.h"

namespace varnel::testing {

// RunDialogs the test steers: counts every showing, runs an optional action
// (for instance to look at the window while the dialog would be open), and
// leaves startConfirmed and inputMode as configured.
class StubDialogs : public RunDialogs {
 public:
  explicit StubDialogs(PipelineState& state) : state_(state) {}

  void ShowInputSource() override {
    ++inputSourceShown;
    state_.inputMode = mode;
    state_.startConfirmed = confirm ? 1 : 0;
    if (onInputSource) onInputSource();
  }
  void ShowSettings() override {
    ++settingsShown;
    if (onSettings) onSettings();
  }
  void ShowResults() override {
    ++resultsShown;
    if (onResults) onResults();
  }
  void ShowStartFailed() override { ++startFailedShown; }

  bool confirm = true;
  InputMode mode = InputMode::RandomChar;
  int inputSourceShown = 0;
  int settingsShown = 0;
  int resultsShown = 0;
  int startFailedShown = 0;
  std::function<void()> onInputSource, onSettings, onResults;

 private:
  PipelineState& state_;
};

// The six command buttons in the order of the run-phase table.
inline constexpr int kPhaseButtons[] = {kStartButton,    kPauseButton,
                                        kContinueButton, kEndButton,
                                        kResetButton,    kSettingsButton};
// Phases as Phase() spells them (Start Pause Continue End Reset Settings).
inline constexpr const char* kOpened = "111111";
inline constexpr const char* kRunning = "010100";
inline constexpr const char* kPaused = "001000";
inline constexpr const char* kEnded = "000011";
inline constexpr const char* kIdle = "100001";

struct WindowHarness {
  WindowHarness() = default;
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  PipelineState state;
  port::SimEnv env;
  StubDialogs dialogs{state};
  ui::MainWindow dlg;
  ui::RunSession run{dlg, state, env, dialogs};

  void Show();
  // Clicks a button as the user does (nothing happens if it is disabled).
  void Click(int buttonId);

  QLabel* Label(int id) const;
  QListWidget* List(int id) const;
  QProgressBar* Bar(int id) const;
  QPushButton* Button(int id) const;

  std::string Text(int labelId) const;
  std::vector<std::string> Items(int listId) const;
  int BarPos(int barId) const;
  // "1" or "0" per button of kPhaseButtons.
  std::string Phase() const;

  // Every list, label text and bar position of the window, for comparing
  // the window at two moments.
  std::string Picture() const;

  // Sets the six stages' pauses (Put, Move1, Move2, Move3, Move4, Get).
  void SetSpeeds(std::initializer_list<int> ms);
  void SetThreadCounts(std::initializer_list<int> counts);
};

}  // namespace varnel::testing
