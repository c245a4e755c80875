// What a user does during a 60-worker run, on a real X server with the
// event loop the program itself runs (GLib): clicks Pause, Continue and End
// with the mouse (X test events), timed from the click until the window
// has repainted the clicked button in its new state, and for End until
// every worker is gone; then drags the window by its title bar, opens and
// closes the About box, opens, resizes and closes the inspector, while
// every view call is timed and the window thread's runnable stretches are
// measured.

#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "background_load.h"
#include "benchmarks.h"
#include "control_ids.h"
#include "inspector/inspector_window.h"
#include "main_templates.h"
#include "paint/fast_paint_style.h"
#include "repaint_meter.h"
#include "report.h"
#include "run_config.h"
#include "runnable_meter.h"
#include "window_rig.h"
#include "app/run_session.h"
#include "windows/main_window.h"
#include "x_mouse.h"

namespace varnel::bench {

namespace {

using Clock = std::chrono::steady_clock;

void MoveTo(XMouse& mouse, QPoint p) {
  mouse.MoveTo(p.x(), p.y());
}

// Milliseconds from a click until its parts: the press arriving at the
// button, the button's enabled state changed by the command, and the
// button painted anew in that state (the window then shows it).
struct ClickTimes {
  double arrived = 0;
  double changed = 0;
  double painted = 0;
};

// Notes those moments for clicks on `button` made at `t0`.
class RepaintWatch final : public QObject {
 public:
  RepaintWatch(QWidget* button, Clock::time_point t0)
      : button_(button), t0_(t0) {
    button_->installEventFilter(this);
  }
  ~RepaintWatch() override { button_->removeEventFilter(this); }
  bool painted() const { return painted_; }
  const ClickTimes& times() const { return times_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress && !arrived_) {
      arrived_ = true;
      times_.arrived = MsSince(t0_);
    }
    if (e->type() == QEvent::EnabledChange && !changed_) {
      changed_ = true;
      times_.changed = MsSince(t0_);
    }
    if (e->type() == QEvent::Paint && changed_ && !painted_) {
      painted_ = true;
      times_.painted = MsSince(t0_);
    }
    return false;
  }

 private:
  QWidget* button_;
  Clock::time_point t0_;
  bool arrived_ = false;
  bool changed_ = false;
  bool painted_ = false;
  ClickTimes times_;
};

// What the view calls and the window thread went through during one action.
struct Phase {
  std::string name;
  std::vector<double> callsUs;
  std::vector<double> stretchesMs;
};

// Lets the window thread's loop run until `done` or two seconds. The loop
// sleeps between events as the program's does: a thread spinning on it
// would take a processor from the X server and the workers. `done` is
// checked after each event and at least every `checkMs`.
void RunUntil(const std::function<bool()>& done, int checkMs = 50) {
  QElapsedTimer t;
  t.start();
  QTimer tick;  // wakes the loop to check `done` and the deadline
  tick.start(checkMs);
  while (!done() && t.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Clicks the button `id` and lets the loop run until it is painted anew;
// `t0` is when the click was made.
ClickTimes Click(XMouse& mouse, ui::MainWindow& window, int id,
                 Clock::time_point* t0 = nullptr) {
  auto* button = window.controls().Get<QPushButton>(id);
  MoveTo(mouse, button->mapToGlobal(button->rect().center()));
  const Clock::time_point start = Clock::now();
  RepaintWatch watch(button, start);
  mouse.Press();
  mouse.Release();
  RunUntil([&] { return watch.painted(); });
  if (t0) *t0 = start;
  return watch.times();
}

std::vector<double> Painted(const std::vector<ClickTimes>& clicks) {
  std::vector<double> ms;
  for (const ClickTimes& c : clicks) ms.push_back(c.painted);
  return ms;
}

void RunUserActionsBench(const Options& o, RepaintTimingApplication& app) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    PrintInfo("user actions", "skipped", "they need a real X server (xcb)");
    return;
  }
  XMouse mouse;
  if (!mouse.ok()) {
    PrintInfo("user actions", "skipped", "cannot open the X display");
    return;
  }
  const bool loaded = o.busyThreads > 0;
  const int trials = o.quick ? 5 : 15;
  WindowRig rig(SaturatingConfig(), 0.01);  // hold 5 ms: many view calls
  ui::MainWindow& window = rig.window();
  window.move(60, 60);
  PumpEvents(500);  // mapped, framed and painted

  std::mt19937 rng(11);
  std::vector<ClickTimes> pause, cont, end, all;
  std::vector<double> gone;
  for (int t = 0; t < trials; ++t) {
    rig.Start();
    PumpEvents(300 + rng() % 500);
    pause.push_back(Click(mouse, window, kPauseButton));
    PumpEvents(100 + rng() % 200);
    cont.push_back(Click(mouse, window, kContinueButton));
    PumpEvents(200 + rng() % 300);
    Clock::time_point t0;
    end.push_back(Click(mouse, window, kEndButton, &t0));
    // A worker leaves without waking the window thread: looked at every
    // millisecond, so the figure is the workers' and not the loop's.
    RunUntil([&] { return EveryWorkerGone(rig.threads().Inspect()); }, 1);
    gone.push_back(MsSince(t0));
    rig.Reset();
    PumpEvents(100);
  }
  const double clickGoal = loaded ? 16 : 8;
  const std::string n = std::to_string(trials) + " clicks each, 60 workers";
  PrintAtMost("click to repaint, Pause, p99", Percentile(Painted(pause), 99),
              clickGoal, "ms", 2);
  PrintAtMost("click to repaint, Continue, p99", Percentile(Painted(cont), 99),
              clickGoal, "ms", 2);
  PrintAtMost("click to repaint, End, p99", Percentile(Painted(end), 99),
              clickGoal, "ms", 2);
  for (const auto* clicks : {&pause, &cont, &end})
    all.insert(all.end(), clicks->begin(), clicks->end());
  std::vector<double> arrived, changed;
  for (const ClickTimes& c : all) {
    arrived.push_back(c.arrived);
    changed.push_back(c.changed);
  }
  PrintInfo("click to repaint, median of all",
            Fixed(Percentile(Painted(all), 50), 2) + " ms", n);
  PrintInfo("click, medians: press arrives / state changed / painted",
            Fixed(Percentile(arrived, 50), 2) + " / " +
                Fixed(Percentile(changed, 50), 2) + " / " +
                Fixed(Percentile(Painted(all), 50), 2) + " ms",
            "after the click is made");
  PrintAtMost("click on End until every worker is gone, p99",
              Percentile(gone, 99), 20, "ms", 2);

  // The window handled by the user during a run, one action at a time.
  rig.Start();
  PumpEvents(500);
  app.Watch(&window);
  std::vector<Phase> phases;
  const auto run = [&](const char* name, const std::function<void()>& act) {
    rig.env().ClearSamples();
    RunnableMeter meter(static_cast<pid_t>(syscall(SYS_gettid)));
    act();
    meter.Stop();
    phases.push_back({name, rig.env().CallMicros(), meter.stretchesMs()});
  };
  const QRect frame = window.frameGeometry();
  const int titleHeight = window.geometry().top() - frame.top();
  if (titleHeight > 4) {
    run("dragging the window", [&] {
      QPoint p(frame.center().x(), frame.top() + titleHeight / 2);
      MoveTo(mouse, p);
      mouse.Press();
      for (int step = 0; step < 60; ++step) {
        p += QPoint(step < 30 ? 6 : -6, step < 30 ? 3 : -3);
        MoveTo(mouse, p);
        PumpEvents(16);
      }
      mouse.Release();
      PumpEvents(200);
    });
  } else {
    PrintInfo("drag", "skipped", "no window manager draws a title bar");
  }
  run("the About box", [&] {
    QTimer::singleShot(800, &window, [] {
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    window.RunMenuCommand(res::kAboutCommand);  // returns once closed
    PumpEvents(200);
  });
  run("opening the inspector", [&] {
    rig.run().OpenInspector();
    PumpEvents(800);
  });
  run("resizing and closing the inspector", [&] {
    if (QWidget* inspector = rig.run().inspector()) {
      const QSize size = inspector->size();
      for (int step = 0; step < 40; ++step) {
        inspector->resize(size + QSize(step * 8, step * 5));
        PumpEvents(16);
      }
      inspector->close();
    }
    PumpEvents(300);
  });
  const double watched = app.WatchedSeconds();
  const std::vector<double> repaints = app.repaintsMs();
  app.Watch(nullptr);
  rig.End();

  std::vector<double> us, stretches;
  for (const Phase& ph : phases) {
    us.insert(us.end(), ph.callsUs.begin(), ph.callsUs.end());
    stretches.insert(stretches.end(), ph.stretchesMs.begin(),
                     ph.stretchesMs.end());
    PrintInfo("view call p99 / max, " + ph.name,
              Fixed(Percentile(ph.callsUs, 99) / 1000, 2) + " / " +
                  Fixed(Percentile(ph.callsUs, 100) / 1000, 2) + " ms",
              std::to_string(ph.callsUs.size()) +
                  " calls; longest runnable stretch " +
                  Fixed(Percentile(ph.stretchesMs, 100), 2) + " ms");
  }
  PrintInfo("view calls while dragging, About box, inspector",
            std::to_string(us.size()), "60 workers, hold 5 ms");
  PrintAtMost("view call p99 during user actions", Percentile(us, 99) / 1000,
              loaded ? 5 : 2, "ms", 3);
  PrintInfo("view call p99.9 / max during user actions",
            Fixed(Percentile(us, 99.9) / 1000, 3) + " / " +
                Fixed(Percentile(us, 100) / 1000, 3) + " ms",
            std::to_string(us.size()) + " calls");
  PrintAtMost("window thread longest runnable stretch during user actions",
              Percentile(stretches, 100), 16, "ms", 2);
  PrintInfo(
      "window thread runnable p99", Fixed(Percentile(stretches, 99), 2) + " ms",
      std::to_string(stretches.size()) + " stretches, sampled every 0.5 ms");
  PrintInfo(
      "main window repaints during user actions",
      Fixed(repaints.size() / watched, 1) + " per second",
      std::to_string(repaints.size()) + " in " + Fixed(watched, 1) + " s");
  PrintInfo("main window repaint p50 / p99 / max",
            Fixed(Percentile(repaints, 50), 2) + " / " +
                Fixed(Percentile(repaints, 99), 2) + " / " +
                Fixed(Percentile(repaints, 100), 2) + " ms",
            "paint and push to the X server");
}

}  // namespace

// The program's own event loop is GLib's, which the other window
// benchmarks replace to bracket each turn: this one needs a process of its
// own.
void RunUserActionsInChild(const Options& o) {
  std::string command = "'" + o.self + "' --child=actions";
  if (o.quick) command += " --quick";
  command += " --busy-threads=" + std::to_string(o.busyThreads);
  std::fflush(stdout);
  const int status = std::system(command.c_str());
  if (status != 0) AddMissedGoals(1);
}

int RunActionsChild(const Options& o) {
  qunsetenv("QT_NO_GLIB");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char name[] = "varnel_bench";
  char* argv[] = {name, nullptr};
  RepaintTimingApplication app(argc, argv);
  ui::InstallFastPaintStyle();  // the program's own style
  BackgroundLoad load(o.busyThreads);
  RunUserActionsBench(o, app);
  return MissedGoals() == 0 ? 0 : 1;
}

}  // namespace varnel::bench
