// Runs on the simulated clock inside the program: choosing the mode
// between runs only, a run recorded and played again from its saved file
// (the same events, the same report), single steps told in words, and run
// files that are refused with the reason, changing nothing.

#include <gtest/gtest.h>

#include <set>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "inspector/inspector_window.h"
#include "inspector/pages/simulation_panel.h"
#include "inspector/run_recorder.h"
#include "inspector/trace_export.h"
#include "report/run_figures.h"
#include "report/run_report.h"
#include "simulation/run_file.h"
#include "simulation/simulation_control.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::WindowHarness;

class SimulationTest : public ::testing::Test {
 protected:
  SimulationTest() : sim(h.run.simulation()) { h.Show(); }

  // Runs the simulated clock to `ms` as the window's timer does.
  void FastForward(std::int64_t ms) {
    sim.FastForwardTo(ms);
    for (int tick = 0; sim.fastForwarding() && tick < 100000; ++tick)
      sim.Tick();
    ASSERT_FALSE(sim.fastForwarding());
    h.run.recorder().Refresh();
  }

  // The run's events, item numbers counted from its first item.
  std::vector<port::Event> Events() {
    h.run.recorder().Refresh();
    std::vector<port::Event> out;
    std::uint64_t first = 0;
    for (port::Event e : h.run.recorder().history().events()) {
      if (e.item != 0) {
        if (first == 0) first = e.item;
        e.item = e.item - first + 1;
      }
      out.push_back(e);
    }
    return out;
  }

  // The trace the inspector would export now, item numbers counted from
  // the run's first item.
  std::string Trace() {
    h.run.recorder().Refresh();
    QJsonObject trace = TraceDocument(h.run.recorder().history()).object();
    QJsonArray events = trace[QStringLiteral("traceEvents")].toArray();
    const QString number = QStringLiteral("编号");
    qint64 first = 0;
    for (const QJsonValue& e : events)
      if (e[QStringLiteral("cat")] == QStringLiteral("item")) {
        const qint64 id = e[QStringLiteral("id")].toInteger();
        first = first == 0 ? id : std::min(first, id);
      }
    for (qsizetype i = 0; i < events.size(); ++i) {
      QJsonObject e = events[i].toObject();
      if (e[QStringLiteral("cat")] != QStringLiteral("item")) continue;
      const qint64 id = e[QStringLiteral("id")].toInteger() - first + 1;
      e[QStringLiteral("id")] = id;
      e[QStringLiteral("args")] = QJsonObject{{number, id}};
      events[i] = e;
    }
    trace[QStringLiteral("traceEvents")] = events;
    return QJsonDocument(trace).toJson().toStdString();
  }

  WindowHarness h;
  SimulationControl& sim;
};

TEST_F(SimulationTest, TheModeChangesBetweenRunsOnly) {
  using Mode = SimulationControl::Mode;
  EXPECT_EQ(sim.mode(), Mode::kRealThreads);
  EXPECT_TRUE(sim.SetMode(Mode::kSimulatedClock));
  h.Click(kStartButton);
  EXPECT_EQ(h.Phase(), testing::kRunning);
  EXPECT_FALSE(sim.CanChangeMode());
  EXPECT_FALSE(sim.SetMode(Mode::kRealThreads));
  EXPECT_EQ(sim.mode(), Mode::kSimulatedClock);

  QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
  SimulationPanel* panel = h.run.inspector()->simulationPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->realButton()->isEnabled());
  EXPECT_TRUE(panel->simulatedButton()->isChecked());

  FastForward(3000);
  EXPECT_EQ(sim.NowMs(), 3000);
  h.Click(kEndButton);
  EXPECT_TRUE(sim.CanChangeMode());
  panel->Refresh();
  EXPECT_TRUE(panel->realButton()->isEnabled());
  panel->realButton()->click();
  EXPECT_EQ(sim.mode(), Mode::kRealThreads);
}

TEST_F(SimulationTest, ASavedRunPlaysAgainEventForEvent) {
  h.SetThreadCounts({2, 1, 2, 1, 1, 2});
  h.SetSpeeds({300, 700, 0, 1100, 900, 500});
  ASSERT_TRUE(sim.SetMode(SimulationControl::Mode::kSimulatedClock));
  h.Click(kStartButton);
  FastForward(20'000);
  h.Click(kPauseButton);
  FastForward(25'000);
  h.Click(kContinueButton);
  FastForward(40'000);
  h.Click(kEndButton);
  const std::vector<port::Event> recorded = Events();
  const std::string report = RunReportBytes(FiguresOf(h.state));
  ASSERT_GT(ConsumedTotal(h.state), 10);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("run.json"));
  ASSERT_EQ(sim.Save(path), std::nullopt);
  h.Click(kResetButton);

  ASSERT_EQ(sim.Load(path), std::nullopt);
  EXPECT_EQ(sim.NowMs(), 0);
  EXPECT_EQ(h.Phase(), testing::kRunning);
  FastForward(60'000);  // past the End the file holds
  EXPECT_EQ(h.Phase(), testing::kEnded);
  const std::vector<port::Event> replayed = Events();
  ASSERT_EQ(replayed.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    const port::Event& a = recorded[i];
    const port::Event& b = replayed[i];
    ASSERT_TRUE(a.time == b.time && a.kind == b.kind && a.worker == b.worker &&
                a.object == b.object && a.value == b.value &&
                a.detail == b.detail && a.item == b.item)
        << "event " << i;
  }
  EXPECT_EQ(RunReportBytes(FiguresOf(h.state)), report);
}

// Playing the run again while it still goes on, loading it once it has
// ended (refused while it goes on), or a new run after it: the inspector's history holds the newest run alone, so
// its trace is the first run's trace, event for event, and no item is in
// two buffers.
TEST_F(SimulationTest, AReplayOrALoadStartsTheHistoryAfresh) {
  h.SetThreadCounts({2, 1, 1, 1, 1, 1});
  h.SetSpeeds({200, 300, 400, 300, 400, 250});
  ASSERT_TRUE(sim.SetMode(SimulationControl::Mode::kSimulatedClock));
  h.Click(kStartButton);
  FastForward(6000);
  const std::string first = Trace();
  ASSERT_GT(h.run.recorder().history().events().size(), 100u);

  FastForward(9000);
  ASSERT_TRUE(sim.ReplayTo(6000));
  h.run.recorder().Refresh();
  EXPECT_EQ(h.run.recorder().history().startUs(), 0);
  EXPECT_EQ(Trace(), first) << "replayed to the same moment";

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("run.json"));
  ASSERT_EQ(sim.Save(path), std::nullopt);
  FastForward(8000);
  // While the run goes on, loading would throw it away unseen: refused,
  // with the button off and saying why, and the run goes on untouched.
  const std::int64_t goingOnAt = sim.NowMs();
  const auto refused = sim.Load(path);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->toStdString(),
            ("无法载入运行文件“" + path +
             "”：运行正在进行：先结束它，再载入运行文件。")
                .toStdString());
  EXPECT_EQ(h.Phase(), testing::kRunning);
  EXPECT_EQ(sim.NowMs(), goingOnAt);
  QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
  SimulationPanel* panel = h.run.inspector()->simulationPanel();
  ASSERT_NE(panel, nullptr);
  panel->Refresh();
  EXPECT_FALSE(panel->loadButton()->isEnabled());
  EXPECT_EQ(panel->loadButton()->toolTip().toStdString(),
            "运行正在进行：先结束它，再载入运行文件");
  h.Click(kEndButton);
  panel->Refresh();
  EXPECT_TRUE(panel->loadButton()->isEnabled());
  ASSERT_EQ(sim.Load(path), std::nullopt);
  FastForward(6000);
  EXPECT_EQ(Trace(), first) << "loaded and run to the same moment";

  // A new run after the end of this one, on a clock of its own.
  FastForward(9000);
  h.Click(kEndButton);
  h.Click(kResetButton);
  h.Click(kStartButton);
  FastForward(6000);
  EXPECT_EQ(Trace(), first) << "a new run with the same settings";
  std::set<std::uint64_t> held;
  for (BufferId b : kAllBuffers)
    for (std::uint64_t item : h.run.recorder().history().ItemsIn(b))
      EXPECT_TRUE(held.insert(item).second) << "item " << item << " twice";
}

// A run on the simulated clock gives the same report, byte for byte, on
// every system: the bytes below were written by the Linux build (GBK, CR LF
// line ends), and the Windows build must write them too.
TEST_F(SimulationTest, TheReportOfASimulatedRunHasTheKnownBytes) {
  h.SetThreadCounts({2, 1, 2, 1, 1, 2});
  h.SetSpeeds({300, 700, 0, 1100, 900, 500});
  ASSERT_TRUE(sim.SetMode(SimulationControl::Mode::kSimulatedClock));
  h.Click(kStartButton);
  FastForward(20'000);
  h.Click(kPauseButton);
  FastForward(25'000);
  h.Click(kContinueButton);
  FastForward(40'000);
  h.Click(kEndButton);
  QFile known(QStringLiteral(VARNEL_TEST_DATA "/simulated_run_report.txt"));
  ASSERT_TRUE(known.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray::fromStdString(RunReportBytes(FiguresOf(h.state))),
            known.readAll());
}

// One Put thread without a pause, alone: its first steps as the code of a
// Put transfer takes them.
TEST_F(SimulationTest, SingleStepsAreToldInWords) {
  h.SetThreadCounts({1, 0, 0, 0, 0, 0});
  h.SetSpeeds({0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(sim.SetMode(SimulationControl::Mode::kSimulatedClock));
  h.Click(kStartButton);
  sim.SetClockRunning(false);
  std::vector<std::string> told;
  for (int i = 0; i < 8; ++i) told.push_back(sim.Step().toStdString());
  EXPECT_EQ(
      told,
      (std::vector<std::string>{
          "Put #1 开始传送前停顿；Put #1 休眠",
          "Put #1 开始生成数据；Put #1 开始等待；Put #1 等待 Buffer1 的空位",
          "Put #1 取得 Buffer1 的空位；Put #1 等待 Buffer1 的锁",
          "Put #1 取得 Buffer1 的锁；Put #1 开始传送；Put #1 请窗口更新",
          "窗口执行了一次更新请求",
          "窗口已为 Put #1 更新；数据项 #1 进入 Buffer1；Put #1 请窗口更新",
          "窗口执行了一次更新请求",
          "窗口已为 Put #1 更新；Put #1 请窗口更新",
      }));
  EXPECT_EQ(sim.Steps(), 8u);
  // Shown on the page, the words wrap between names, never inside one.
  QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
  SimulationPanel* panel = h.run.inspector()->simulationPanel();
  ASSERT_NE(panel, nullptr);
  QString shown;
  for (int i = 0; i < 4 && !shown.contains(QLatin1Char('#')); ++i) {
    panel->stepButton()->click();
    shown = panel->stepText()->text();
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("Put\u00a0#1")))
      << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral(" #"))) << shown.toStdString();
  EXPECT_EQ(sim.NowMs(), 0);
  // The entry is in the list once the window has carried out the call.
  EXPECT_EQ(h.Items(kBuffer1List).size(), 1u);
}

struct BadFile {
  const char* name;
  QByteArray bytes;
  const char* reason;
};

TEST_F(SimulationTest, BadRunFilesAreRefusedAndChangeNothing) {
  QByteArray good;
  {
    replay::RunScript s;
    s.config.threads = {1, 1, 1, 1, 1, 1};
    s.config.capacities = {10, 10, 10, 10};
    good = RunFileBytes(s);
  }
  QByteArray version3 = good;
  version3.replace("\"version\": 2", "\"version\": 3");
  QByteArray foreign = good;
  foreign.replace("varnel-run", "other-run");
  QByteArray hugeThreads = good;
  hugeThreads.replace("\"threads\": [\n            1,",
                      "\"threads\": [\n            1e300,");
  QByteArray tooMany = good;
  tooMany.replace("\"capacities\": [\n            10,",
                  "\"capacities\": [\n            21,");
  const BadFile cases[] = {
      {"Truncated", good.left(good.size() / 2),
       "这不是 Varnel 的运行文件（不是有效的 JSON 对象）"},
      {"WrongVersion", version3, "文件格式版本 3 无法读取（本程序读取版本 2）"},
      {"ForeignFormat", foreign, "这不是 Varnel 的运行文件"},
      {"NotAnObject", "[1, 2, 3]",
       "这不是 Varnel 的运行文件（不是有效的 JSON 对象）"},
      {"HugeNumber", hugeThreads, "“threads” 不是可用的整数"},
      {"OutOfRange", tooMany, "Buffer1 的容量不在 0 到 20 之间"},
  };
  ASSERT_NE(version3, good);
  ASSERT_NE(hugeThreads, good);
  ASSERT_NE(tooMany, good);
  QTemporaryDir dir;
  for (const BadFile& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    const std::string before = h.Picture();
    const auto failure = sim.Load(path);
    ASSERT_TRUE(failure.has_value()) << c.name;
    EXPECT_EQ(failure->toStdString(), ("无法载入运行文件“" + path + "”：" +
                                       QString::fromUtf8(c.reason) + "。")
                                          .toStdString())
        << c.name;
    EXPECT_EQ(sim.mode(), SimulationControl::Mode::kRealThreads) << c.name;
    EXPECT_FALSE(sim.hasScript()) << c.name;
    EXPECT_EQ(h.Picture(), before) << c.name;
  }
}

}  // namespace
}  // namespace varnel::ui
