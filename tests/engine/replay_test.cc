// A run on the simulated clock, recorded as its configuration and the
// moments of its commands, and played again on a fresh SimEnv: the same
// events one for one, and the same figures for the report.

#include <gtest/gtest.h>

#include <vector>

#include "pipeline_rig.h"
#include "replay/run_script.h"
#include "replay/script_player.h"

namespace varnel::testing {
namespace {

using replay::Command;
using replay::CommandAt;
using replay::RunScript;

// Events with item numbers counted from the run's first item: a number
// names one item for the life of the process, so a replay's count on.
std::vector<port::Event> Drain(port::SimEnv& env, std::uint64_t& firstItem,
                               std::vector<port::Event>& into) {
  for (port::Event e : env.DrainEvents().events) {
    if (e.item != 0) {
      if (firstItem == 0) firstItem = e.item;
      e.item = e.item - firstItem + 1;
    }
    into.push_back(e);
  }
  return into;
}

struct Figures {
  int produced, consumed, runTimeMs;
  std::array<int, kBufferCount> counts;
  bool operator==(const Figures&) const = default;
};

Figures FiguresOf(const PipelineState& s) {
  Figures f{ProducedTotal(s), ConsumedTotal(s), s.runTimeMs.load(), {}};
  for (int b = 0; b < kBufferCount; ++b) f.counts[b] = s.buffers[b].count;
  return f;
}

bool SameEvent(const port::Event& a, const port::Event& b) {
  return a.time == b.time && a.item == b.item && a.worker == b.worker &&
         a.object == b.object && a.value == b.value && a.kind == b.kind &&
         a.detail == b.detail;
}

// The recording run: driven in uneven slices of time, a few single steps,
// and commands in between, as the window's timer and the user would.
TEST(ReplayTest, APlayedScriptRepeatsEveryEventAndTheReport) {
  RunScript script;
  std::vector<port::Event> recorded;
  Figures recordedFigures{};
  {
    PipelineRig rig;
    rig.SetThreads({2, 1, 2, 1, 1, 2});
    rig.SetSpeeds({300, 700, 0, 1100, 900, 500});
    rig.SetCapacities({3, 2, 4, 1});
    rig.control.Start();
    script.config = *replay::ConfigOf(rig.state);
    std::uint64_t first = 0;
    const auto give = [&](Command c) {
      script.commands.push_back({rig.env.steps(), rig.env.NowMs(), c});
      replay::ScriptPlayer::Give(c, rig.env, rig.control);
      Drain(rig.env, first, recorded);
    };
    const int slices[] = {16, 7, 250, 1, 33, 1000, 16, 16, 400};
    for (int round = 0; round < 12; ++round) {
      for (int ms : slices) {
        rig.env.RunFor(ms);
        Drain(rig.env, first, recorded);
      }
      for (int s = 0; s < round; ++s) rig.env.StepOnce();
      Drain(rig.env, first, recorded);
      if (round == 3) give(Command::kPause);
      if (round == 5) give(Command::kContinue);
    }
    give(Command::kEnd);
    recordedFigures = FiguresOf(rig.state);
  }
  ASSERT_EQ(replay::ProblemOf(script), std::nullopt);
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_GT(recordedFigures.consumed, 5);

  PipelineRig again;
  replay::ApplyConfig(script.config, "", again.state);
  again.control.Start();
  replay::ScriptPlayer player(script, again.env, again.control);
  std::vector<port::Event> replayed;
  std::uint64_t first = 0;
  // Played in slices of its own, unlike the recording's.
  for (std::int64_t ms = 0; !player.ended(); ms += 5000) {
    player.RunTo(ms);
    Drain(again.env, first, replayed);
  }
  ASSERT_EQ(replayed.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i)
    ASSERT_TRUE(SameEvent(replayed[i], recorded[i]))
        << "event " << i << ": " << port::EventKindName(replayed[i].kind)
        << " at " << replayed[i].time << " against "
        << port::EventKindName(recorded[i].kind) << " at " << recorded[i].time;
  EXPECT_EQ(FiguresOf(again.state), recordedFigures);
}

// Time alone does not place a command given between two single steps:
// the step count does.
TEST(ReplayTest, ACommandBetweenTwoStepsOfOneMomentLandsBetweenThem) {
  RunScript script;
  std::vector<port::Event> recorded;
  {
    PipelineRig rig;
    rig.SetThreads({3, 0, 0, 0, 0, 0});
    rig.SetSpeeds({0, 0, 0, 0, 0, 0});
    rig.control.Start();
    script.config = *replay::ConfigOf(rig.state);
    std::uint64_t first = 0;
    for (int s = 0; s < 5; ++s) rig.env.StepOnce();  // all at time 0
    ASSERT_EQ(rig.env.NowMs(), 0);
    script.commands.push_back({rig.env.steps(), 0, Command::kPause});
    replay::ScriptPlayer::Give(Command::kPause, rig.env, rig.control);
    rig.env.RunFor(1000);
    script.commands.push_back({rig.env.steps(), 1000, Command::kEnd});
    replay::ScriptPlayer::Give(Command::kEnd, rig.env, rig.control);
    Drain(rig.env, first, recorded);
  }
  PipelineRig again;
  replay::ApplyConfig(script.config, "", again.state);
  again.control.Start();
  replay::ScriptPlayer player(script, again.env, again.control);
  player.RunTo(1000);
  std::vector<port::Event> replayed;
  std::uint64_t first = 0;
  Drain(again.env, first, replayed);
  ASSERT_EQ(replayed.size(), recorded.size());
  for (std::size_t i = 0; i < recorded.size(); ++i)
    EXPECT_TRUE(SameEvent(replayed[i], recorded[i])) << i;
}

// The scheduling rule taken one step at a time is the reference. Driven
// in slices of time, several worker slices follow one another without the
// driver, and with the run kept on one processor the threads are placed
// differently; neither may change a single event or the step count.
TEST(ReplayTest, SlicesOfTimeTakeTheStepsThatSingleStepsTake) {
  const auto configure = [](PipelineRig& rig) {
    rig.SetThreads({3, 2, 1, 2, 1, 3});
    rig.SetSpeeds({0, 200, 0, 50, 0, 100});
    rig.SetCapacities({2, 1, 3, 2});
    rig.control.Start();
  };
  constexpr std::int64_t kUntilMs = 20'000;
  for (const bool oneProcessor : {false, true}) {
    SCOPED_TRACE(oneProcessor ? "on one processor" : "anywhere");
    std::vector<port::Event> sliced;
    std::uint64_t slicedSteps = 0;
    {
      PipelineRig rig;
      rig.env.KeepOnOneProcessor(oneProcessor);
      configure(rig);
      std::uint64_t first = 0;
      for (std::int64_t ms = 0; ms < kUntilMs; ms += 700) {
        rig.env.RunFor(700);
        Drain(rig.env, first, sliced);
      }
      slicedSteps = rig.env.steps();
      rig.control.End();
    }
    PipelineRig rig;
    configure(rig);
    std::vector<port::Event> stepped;
    std::uint64_t first = 0;
    while (rig.env.steps() < slicedSteps) {
      ASSERT_TRUE(rig.env.StepOnce());
      Drain(rig.env, first, stepped);
    }
    EXPECT_GT(slicedSteps, 2000u);
    ASSERT_EQ(stepped.size(), sliced.size());
    for (std::size_t i = 0; i < sliced.size(); ++i)
      ASSERT_TRUE(SameEvent(stepped[i], sliced[i]))
          << "event " << i << ": " << port::EventKindName(stepped[i].kind)
          << " at " << stepped[i].time << " against "
          << port::EventKindName(sliced[i].kind) << " at " << sliced[i].time;
    rig.control.End();
  }
}

struct BadScript {
  const char* name;
  std::function<void(RunScript&)> spoil;
  const char* problem;  // in Chinese
  const char* english;
};

TEST(RunScriptTest, ProblemsAreNamed) {
  const BadScript cases[] = {
      {"ThreadsOutOfRange", [](RunScript& s) { s.config.threads[1] = 11; },
       "Move1 的线程数不在 0 到 10 之间",
       "the thread count of Move1 is not between 0 and 10"},
      {"NegativePause", [](RunScript& s) { s.config.pausesMs[5] = -1; },
       "Get 的暂停时间不在 0 到 5000 毫秒之间",
       "the pause of Get is not between 0 and 5000 milliseconds"},
      {"HugeCapacity", [](RunScript& s) { s.config.capacities[3] = 1 << 30; },
       "Buffer4 的容量不在 0 到 20 之间",
       "the capacity of Buffer4 is not between 0 and 20"},
      {"ContinueWithoutPause",
       [](RunScript& s) {
         s.commands = {{5, 10, Command::kContinue}};
       },
       "“继续”出现在没有暂停的运行中",
       "“Continue” comes while the run is not paused"},
      {"PauseTwice",
       [](RunScript& s) {
         s.commands = {{5, 10, Command::kPause}, {6, 10, Command::kPause}};
       },
       "“暂停”出现在已暂停的运行中",
       "“Pause” comes while the run is paused"},
      {"OutOfOrder",
       [](RunScript& s) {
         s.commands = {{9, 100, Command::kPause}, {5, 200, Command::kContinue}};
       },
       "命令没有按时间先后排列",
       "the commands are not in order of time"},
      {"AfterEnd",
       [](RunScript& s) {
         s.commands = {{5, 10, Command::kEnd}, {6, 20, Command::kPause}};
       },
       "“结束”之后还有命令",
       "there are commands after “End”"},
      {"TimeBeyondTheClock",
       [](RunScript& s) {
         s.commands = {{5, std::int64_t{1} << 40, Command::kEnd}};
       },
       "命令的时间不在运行的时钟之内",
       "a command's time is outside the run's clock"},
      {"ReadPositionOutsideTheFile",
       [](RunScript& s) {
         s.config.input = InputMode::FromFile;
         s.config.inputBytes = "a\n";
         s.config.inputStart = 3;
       },
       "输入文件的读取位置不在文件之内",
       "the read position is outside the input file"},
      // A command at 0 ms a trillion steps in: replaying to it would keep
      // the window busy for weeks.
      {"StepBeyondItsTime",
       [](RunScript& s) {
         s.commands = {{1'000'000'000'000, 0, Command::kPause}};
       },
       "命令的步数超出了运行在它的时间里能走到的步数",
       "a command's step is beyond what the run can reach by its time"},
      {"StepBeyondAnyRun",
       [](RunScript& s) {
         s.commands = {{200'000'000, 2'000'000'000, Command::kPause}};
       },
       "命令的步数超出了运行在它的时间里能走到的步数",
       "a command's step is beyond what the run can reach by its time"},
  };
  for (const BadScript& c : cases) {
    RunScript s;
    s.config.threads = {2, 2, 2, 2, 2, 2};
    s.config.capacities = {10, 10, 10, 10};
    ASSERT_EQ(replay::ProblemOf(s), std::nullopt) << c.name;
    c.spoil(s);
    const auto problem = replay::ProblemOf(s);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(replay::ProblemText(*problem, Language::kChinese), c.problem)
        << c.name;
    EXPECT_EQ(replay::ProblemText(*problem, Language::kEnglish), c.english)
        << c.name;
  }
}

}  // namespace
}  // namespace varnel::testing
