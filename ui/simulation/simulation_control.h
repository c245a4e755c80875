#pragma once

// Runs on the simulated clock inside the program. The user chooses, between
// runs, real threads or the simulated clock; on the simulated clock the
// same workers, buffers, window and commands run on a SimEnv that the
// window thread's timer drives: at a chosen speed, to a chosen moment as
// fast as the machine allows, or one scheduling step at a time. Every run
// on it is recorded as a script (configuration, input and the moments of
// the commands), so it can be played again event for event, saved to a
// file and loaded from one.
//
// The window thread never waits for the simulation: each tick of the timer
// runs at most kTickBudgetMs of simulated work and goes on at the next.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pipeline_state.h"
#include "port/sim_env.h"
#include "port/switchable_env.h"
#include "replay/run_script.h"
#include "replay/script_player.h"
#include "run_control.h"

namespace varnel::ui {

class ReplayableDialogs;
class RecordedRun;

// Where a run stands, as the command buttons show it.
enum class RunPhase { kIdle, kRunning, kPaused, kEnded };

class SimulationControl final : public QObject {
  Q_OBJECT

 public:
  enum class Mode { kRealThreads, kSimulatedClock };
  static constexpr int kTickMs = 16;
  static constexpr int kTickBudgetMs = 8;
  static constexpr double kMinSpeed = 0.1;
  static constexpr double kMaxSpeed = 100.0;

  SimulationControl(port::SwitchableEnv& env, port::Env& realEnv,
                    PipelineState& state, RunControl& control,
                    ReplayableDialogs& dialogs, RecordedRun& recorder,
                    std::function<RunPhase()> phase, QObject* parent = nullptr);
  ~SimulationControl() override;

  Mode mode() const { return mode_; }
  // The configuration the next run starts with.
  const PipelineState& state() const { return state_; }
  // Only between runs (no run, or an ended one); false otherwise.
  bool SetMode(Mode m);
  bool CanChangeMode() const;

  // The run commands report here around what they do.
  void BeforeStart();
  void AfterStart();
  void BeforeCommand(replay::Command c);
  void AfterCommand(replay::Command c);

  // The clock (simulated mode only).
  double speed() const { return speed_; }
  void SetSpeed(double times);
  // Whether the clock runs; a choice made before a run holds for it.
  bool clockRunning() const { return clockRunning_; }
  void SetClockRunning(bool running);
  // One scheduling step while the clock stands; what happened, in words.
  QString Step();
  // Steps while the clock stands until some worker's state changes (it
  // starts or stops waiting, transferring, pausing): one hand-over in a
  // few presses. Gives up after kMaxStepsToAChange steps and says so.
  QString StepToNextChange();
  static constexpr int kMaxStepsToAChange = 5000;
  // Runs to `ms` on the simulated clock as fast as the machine allows;
  // false, saying why in status(), when there is no run to take there or
  // `ms` has passed already.
  bool FastForwardTo(std::int64_t ms);
  bool fastForwarding() const { return fastForwardTo_.has_value(); }
  // Plays the recorded run again from its start up to `ms`, and stands
  // there with the clock stopped.
  bool ReplayTo(std::int64_t ms);
  bool hasScript() const { return script_.has_value(); }
  std::int64_t NowMs() const;
  std::uint64_t Steps() const;

  // Writes the run file; the "提示" text on failure. Done, status() says
  // where it went.
  std::optional<QString> Save(const QString& path);
  // Loads a run file and plays it to its start (clock stopped); the
  // "提示" text on failure, when nothing changes. Refused while a run is
  // on (running or paused, on either clock): loading would end it unseen.
  std::optional<QString> Load(const QString& path);
  // Sets up `script` at its start the same way (clock stopped); `what`
  // names it in the status line.
  std::optional<QString> LoadScript(replay::RunScript script,
                                    const QString& what);
  bool CanLoad() const;
  // Why loading is refused now, for the button's tooltip.
  static QString LoadRefusedReason();

  // Runs the simulation as one timer tick would (tests drive it so).
  void Tick();

  // What the clock last told the user, for its status line: the last
  // single step in words, where a fast-forward or replay stands or why it
  // did not go, a run file saved or loaded. Empty at the start of a run.
  const QString& status() const { return status_; }

 Q_SIGNALS:
  void Changed();

 private:
  port::SimEnv& FreshSimEnv();
  std::string InputPathFor(const replay::RunConfig& c);
  void RunFor(std::int64_t ms, const QElapsedTimer& budget);
  void Say(QString text);
  bool CanStep() const;
  bool StepOnce();
  // What the events recorded since `before` (and the clock since `was`)
  // tell, in words.
  QString Describe(std::size_t before, std::int64_t was) const;

  port::SwitchableEnv& env_;
  port::Env& realEnv_;
  PipelineState& state_;
  RunControl& control_;
  ReplayableDialogs& dialogs_;
  RecordedRun& recorder_;
  std::function<RunPhase()> phase_;

  Mode mode_ = Mode::kRealThreads;
  std::unique_ptr<port::SimEnv> sim_;
  std::unique_ptr<port::SimEnv> retired_;  // the previous run's, kept alive
  std::optional<replay::RunScript> script_;
  std::unique_ptr<replay::ScriptPlayer> player_;
  QTemporaryDir inputDir_;
  double speed_ = 1.0;
  bool clockRunning_ = true;
  // A run held to a schedule stops its clock once, where the schedule ends.
  bool scheduleEndSeen_ = false;
  double owedMs_ = 0;  // simulated time not yet run, below a millisecond
  std::optional<std::int64_t> fastForwardTo_;
  QElapsedTimer sinceTick_;
  QTimer timer_;
  QString status_;
};

}  // namespace varnel::ui
