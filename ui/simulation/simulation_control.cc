#include "simulation/simulation_control.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "inspect/event_text.h"
#include "move_gate.h"
#include "settings/app_language.h"
#include "simulation/recorded_run.h"
#include "simulation/replayable_dialogs.h"
#include "simulation/run_file.h"

namespace varnel::ui {

namespace {

// Simulated time run between two looks at the tick's budget.
constexpr std::int64_t kChunkMs = 100;

// Selects `next` for the next run. Workers told to stop on real threads
// leave within milliseconds; the window waits that long at most once.
bool SelectWhenFree(port::SwitchableEnv& env, port::Env& next) {
  for (int i = 0; i < 200; ++i) {
    if (env.Select(next)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

SimulationControl::SimulationControl(
    port::SwitchableEnv& env, port::Env& realEnv, PipelineState& state,
    RunControl& control, ReplayableDialogs& dialogs, RecordedRun& recorder,
    std::function<RunPhase()> phase, QObject* parent)
    : QObject(parent),
      env_(env),
      realEnv_(realEnv),
      state_(state),
      control_(control),
      dialogs_(dialogs),
      recorder_(recorder),
      phase_(std::move(phase)) {
  connect(&timer_, &QTimer::timeout, this, &SimulationControl::Tick);
}

SimulationControl::~SimulationControl() {
  timer_.stop();
}

bool SimulationControl::CanChangeMode() const {
  const RunPhase p = phase_();
  return p == RunPhase::kIdle || p == RunPhase::kEnded;
}

bool SimulationControl::SetMode(Mode m) {
  if (m == mode_) return true;
  if (!CanChangeMode()) return false;
  mode_ = m;
  if (m == Mode::kRealThreads) {
    timer_.stop();
    player_.reset();
    SelectWhenFree(env_, realEnv_);
  }
  Q_EMIT Changed();
  return true;
}

port::SimEnv& SimulationControl::FreshSimEnv() {
  // The last run's objects may still be held by the pipeline state until
  // the next Start makes new ones: its Env stays alive one run longer.
  retired_ = std::move(sim_);
  sim_ = std::make_unique<port::SimEnv>();
  sim_->KeepOnOneProcessor(true);
  return *sim_;
}

std::string SimulationControl::InputPathFor(const replay::RunConfig& c) {
  if (c.input != InputMode::FromFile || !inputDir_.isValid()) return {};
  const QString path = inputDir_.filePath(QStringLiteral("input.txt"));
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(c.inputBytes.data(), static_cast<qint64>(c.inputBytes.size()));
  return QFile::encodeName(path).toStdString();
}

void SimulationControl::BeforeStart() {
  if (dialogs_.scripted()) return;  // a replay sets its Env itself
  // A run the user starts goes its own way, whatever schedule a replay
  // held the last one to.
  state_.moveGate.reset();
  if (mode_ == Mode::kRealThreads) {
    SelectWhenFree(env_, realEnv_);
    return;
  }
  player_.reset();
  script_.reset();
  SelectWhenFree(env_, FreshSimEnv());
  // The clock stays as the user left it: stopped before the run, the run
  // stands at its start for single steps.
  owedMs_ = 0;
  fastForwardTo_.reset();
  status_.clear();
}

void SimulationControl::AfterStart() {
  if (mode_ != Mode::kSimulatedClock || dialogs_.scripted()) return;
  if (phase_() != RunPhase::kRunning) return;  // the start was withheld
  // The clock of the new run begins at 0 again: the last run's record
  // would run on past it.
  recorder_.StartAfresh();
  if (const auto config = replay::ConfigOf(state_))
    script_ = replay::RunScript{*config, {}};
  sinceTick_.start();
  timer_.start(kTickMs);
  Q_EMIT Changed();
}

void SimulationControl::BeforeCommand(replay::Command c) {
  if (mode_ != Mode::kSimulatedClock || !sim_ || dialogs_.scripted()) return;
  if (player_) {
    // The user takes over: what the script still held does not happen.
    if (script_) script_->commands.resize(player_->given());
    player_.reset();
  }
  if (script_) script_->commands.push_back({sim_->steps(), sim_->NowMs(), c});
}

void SimulationControl::AfterCommand(replay::Command c) {
  if (mode_ != Mode::kSimulatedClock || !sim_) return;
  if (c == replay::Command::kEnd) {
    sim_->Settle();
    timer_.stop();
    fastForwardTo_.reset();
  }
  recorder_.Refresh();
  Q_EMIT Changed();
}

void SimulationControl::SetSpeed(double times) {
  speed_ = std::clamp(times, kMinSpeed, kMaxSpeed);
  Q_EMIT Changed();
}

void SimulationControl::SetClockRunning(bool running) {
  clockRunning_ = running;
  owedMs_ = 0;
  sinceTick_.restart();
  Q_EMIT Changed();
}

void SimulationControl::Say(QString text) {
  status_ = std::move(text);
  Q_EMIT Changed();
}

namespace {

QString Seconds(std::int64_t ms) {
  return QString::number(static_cast<double>(ms) / 1000.0, 'f', 3);
}

}  // namespace

std::int64_t SimulationControl::NowMs() const {
  return sim_ ? sim_->NowMs() : 0;
}

std::uint64_t SimulationControl::Steps() const {
  return sim_ ? sim_->steps() : 0;
}

bool SimulationControl::CanStep() const {
  if (mode_ != Mode::kSimulatedClock || !sim_ || clockRunning_) return false;
  const RunPhase p = phase_();
  return p == RunPhase::kRunning || p == RunPhase::kPaused;
}

bool SimulationControl::StepOnce() {
  return player_ && !player_->done() ? player_->StepOnce() : sim_->StepOnce();
}

QString SimulationControl::Describe(std::size_t before,
                                    std::int64_t was) const {
  const auto& events = recorder_.history().events();
  QStringList said;
  for (std::size_t i = std::min(before, events.size()); i < events.size();
       ++i) {
    // That a worker runs again is plain from what it does next.
    const port::Event& e = events[i];
    if (e.kind == port::EventKind::kBlock &&
        e.detail == static_cast<std::uint8_t>(port::Block::kRunning) &&
        i + 1 < events.size())
      continue;
    said << QString::fromStdString(
        inspect::DescribeEvent(e, recorder_.history(), CurrentLanguage()));
  }
  if (said.isEmpty() && sim_->NowMs() != was)
    said << tr("时钟前进到 %1 秒")
                .arg(static_cast<double>(sim_->NowMs()) / 1000.0, 0, 'f', 3);
  // A view call carried out is recorded by its worker when it goes on.
  if (said.isEmpty()) said << tr("窗口执行了一次更新请求");
  return said.join(tr("；"));
}

QString SimulationControl::Step() {
  if (!CanStep()) return {};
  recorder_.Refresh();
  const std::size_t before = recorder_.history().events().size();
  const std::int64_t was = sim_->NowMs();
  const bool stepped = StepOnce();
  recorder_.Refresh();
  Say(stepped ? Describe(before, was)
              : tr("没有线程可以继续：这一步什么也不会发生。"));
  return status_;
}

namespace {

std::map<port::WorkerId, inspect::WorkerState> StatesOf(
    const inspect::RunHistory& history) {
  std::map<port::WorkerId, inspect::WorkerState> states;
  for (const auto& [id, w] : history.workers()) states[id] = w.state();
  return states;
}

}  // namespace

QString SimulationControl::StepToNextChange() {
  if (!CanStep()) return {};
  recorder_.Refresh();
  const auto states = StatesOf(recorder_.history());
  const std::size_t before = recorder_.history().events().size();
  const std::int64_t was = sim_->NowMs();
  for (int i = 0; i < kMaxStepsToAChange; ++i) {
    if (!StepOnce()) {
      recorder_.Refresh();
      Say(i == 0 ? tr("没有线程可以继续：这一步什么也不会发生。")
                 : Describe(before, was));
      return status_;
    }
    recorder_.Refresh();
    if (StatesOf(recorder_.history()) != states) {
      Say(Describe(before, was));
      return status_;
    }
  }
  Say(tr("%1 步内没有线程改变状态。").arg(kMaxStepsToAChange));
  return status_;
}

bool SimulationControl::FastForwardTo(std::int64_t ms) {
  if (mode_ != Mode::kSimulatedClock) return false;
  const RunPhase p = phase_();
  if (!sim_ || (p != RunPhase::kRunning && p != RunPhase::kPaused)) {
    Say(tr("没有进行中的运行：先按“开始”。"));
    return false;
  }
  if (ms <= sim_->NowMs()) {
    Say(tr("%1 秒已经过去：模拟时钟已在 %2 秒。")
            .arg(Seconds(ms), Seconds(sim_->NowMs())));
    return false;
  }
  fastForwardTo_ = ms;
  // Tick after tick with no wait in between: each tick still ends after
  // its budget, so the window's own events get their turn between two.
  timer_.start(0);
  Say(tr("快进到 %1 秒……").arg(Seconds(ms)));
  return true;
}

void SimulationControl::RunFor(std::int64_t ms, const QElapsedTimer& budget) {
  while (ms > 0 && budget.elapsed() < kTickBudgetMs) {
    const std::int64_t chunk = std::min(ms, kChunkMs);
    MoveGate* gate = state_.moveGate.get();
    if (gate && !scheduleEndSeen_) {
      // Held to a schedule: the clock stops where the schedule ends, after
      // the workers let go have reached their waits.
      sim_->RunUntil([gate] { return gate->Done(); }, chunk);
      if (gate->Done()) {
        scheduleEndSeen_ = true;
        sim_->Settle();
        clockRunning_ = false;
        fastForwardTo_.reset();
        recorder_.Refresh();
        Say(tr("调度的 %1 步已走完：时钟停在它找到的状态。")
                .arg(gate->schedule().size()));
        return;
      }
    } else if (player_ && !player_->ended())
      player_->RunTo(sim_->NowMs() + chunk);
    else
      sim_->RunFor(chunk);
    ms -= chunk;
    if (phase_() == RunPhase::kEnded) break;
  }
}

void SimulationControl::Tick() {
  if (mode_ != Mode::kSimulatedClock || !sim_) return;
  QElapsedTimer budget;
  budget.start();
  const double wallMs = sinceTick_.isValid() ? sinceTick_.restart() : 0.0;
  const RunPhase p = phase_();
  if (p != RunPhase::kRunning && p != RunPhase::kPaused) {
    fastForwardTo_.reset();
    return;
  }
  if (fastForwardTo_) {
    RunFor(*fastForwardTo_ - sim_->NowMs(), budget);
    if (sim_->NowMs() >= *fastForwardTo_ || phase_() == RunPhase::kEnded) {
      fastForwardTo_.reset();
      timer_.start(kTickMs);
      clockRunning_ = false;  // stands where it arrived, for a look
      recorder_.Refresh();
      Say(tr("已快进到 %1 秒。").arg(Seconds(sim_->NowMs())));
    }
    return;
  }
  if (!clockRunning_) return;
  owedMs_ += wallMs * speed_;
  const auto due = static_cast<std::int64_t>(std::floor(owedMs_));
  owedMs_ -= static_cast<double>(due);
  RunFor(due, budget);
  // Behind after a slow tick: the clock does not try to catch up.
  owedMs_ = std::min(owedMs_, 1.0);
}

bool SimulationControl::ReplayTo(std::int64_t ms) {
  if (mode_ != Mode::kSimulatedClock || !script_) return false;
  const replay::RunScript script = *script_;
  dialogs_.SetScripted([this, &script] {
    replay::ApplyConfig(script.config, InputPathFor(script.config), state_);
    state_.startConfirmed = 1;
  });
  player_.reset();
  if (phase_() == RunPhase::kRunning || phase_() == RunPhase::kPaused) {
    control_.End();
    if (sim_ && &env_.target() == sim_.get()) sim_->Settle();
  }
  if (phase_() == RunPhase::kEnded) control_.Reset();
  bool started = SelectWhenFree(env_, FreshSimEnv());
  if (started) {
    // What the run played over left unrecorded (its end) stays with its
    // own clock: the replay is recorded from its first event on.
    recorder_.StartAfresh();
    scheduleEndSeen_ = false;
    control_.Start();
    started = phase_() == RunPhase::kRunning;
  }
  dialogs_.SetScripted(nullptr);
  if (!started) return false;
  script_ = script;
  player_ = std::make_unique<replay::ScriptPlayer>(*script_, *sim_, control_);
  player_->RunTo(ms);
  clockRunning_ = false;
  owedMs_ = 0;
  fastForwardTo_.reset();
  sinceTick_.start();
  timer_.start(kTickMs);
  recorder_.Refresh();
  Say(tr("已重放到 %1 秒。").arg(Seconds(sim_->NowMs())));
  return true;
}

std::optional<QString> SimulationControl::Save(const QString& path) {
  if (!script_) return tr("没有可以保存的模拟运行。");
  if (auto failure = SaveRunFile(*script_, path)) return failure;
  Say(tr("运行已保存到“%1”。").arg(path));
  return std::nullopt;
}

bool SimulationControl::CanLoad() const { return CanChangeMode(); }

QString SimulationControl::LoadRefusedReason() {
  return QCoreApplication::translate("Varnel",
                                     "运行正在进行：先结束它，再载入运行文件");
}

std::optional<QString> SimulationControl::Load(const QString& path) {
  if (!CanLoad())
    return QCoreApplication::translate("Varnel", "无法载入运行文件“%1”：%2。")
        .arg(path, LoadRefusedReason());
  auto loaded = LoadRunFile(path);
  if (const QString* failure = std::get_if<QString>(&loaded)) return *failure;
  if (auto failed =
          LoadScript(std::get<replay::RunScript>(std::move(loaded)), path)) {
    return tr("无法载入运行文件“%1”：运行未能开始。").arg(path);
  }
  return std::nullopt;
}

std::optional<QString> SimulationControl::LoadScript(replay::RunScript script,
                                                     const QString& what) {
  mode_ = Mode::kSimulatedClock;
  script_ = std::move(script);
  scheduleEndSeen_ = false;
  if (!ReplayTo(0)) return tr("“%1”的运行未能开始。").arg(what);
  Say(tr("已载入“%1”，停在运行的开始。").arg(what));
  return std::nullopt;
}

}  // namespace varnel::ui
