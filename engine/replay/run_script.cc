/*
 * Carries a run's configuration from a PipelineState into a RunConfig and back, checks a whole
 * script, and turns what the check finds into a phrase. ConfigOf and ApplyConfig mirror each
 * other: what one leaves at its default, the other writes as a null pointer. ProblemOf stops at
 * the first problem and returns it as data, which ProblemText later words in Chinese or English.
 * ApplyConfig checks nothing itself, so ranges and command order hold only for a script that has
 * passed ProblemOf.
 */
#include "replay/run_script.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>

#include "replay/schedule_gate.h"
#include "stage_route.h"

namespace varnel::replay {

std::optional<RunConfig> ConfigOf(const PipelineState& s) {
  RunConfig c;
  for (int i = 0; i < kStageCount; ++i) {
    c.threads[i] = s.stages[i].threadCount;
    c.pausesMs[i] = s.stages[i].speedMs;
  }
  for (int i = 0; i < kBufferCount; ++i)
    c.capacities[i] = s.buffers[i].capacity;
  // A null protocol stands for the standard one, which RunConfig already holds by default; a null
  // moveGate likewise leaves the schedule empty.
  if (s.protocol) c.protocol = *s.protocol;
  if (s.moveGate) c.schedule = s.moveGate->schedule();
  c.input = s.inputMode;
  if (c.input == InputMode::FromFile) {
    std::ifstream in(s.inputFilePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    // The last read usually comes up short and fails, yet still leaves bytes in the chunk; testing
    // gcount() keeps them. A 70000-byte file gives 65536 bytes, then a failed read with 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
      // Tested after each chunk, so an oversized file is given up at most one chunk past the limit
      // instead of being read whole. A file of exactly kMaxInputBytes is accepted.
      if (bytes.size() > kMaxInputBytes) return std::nullopt;
    }
    c.inputBytes = std::move(bytes);
    c.inputStart = s.fileReadPos;
  }
  return c;
}

void ApplyConfig(const RunConfig& c, const std::string& inputPath,
                 PipelineState& s) {
  for (int i = 0; i < kStageCount; ++i) {
    s.stages[i].threadCount = c.threads[i];
    s.stages[i].speedMs = c.pausesMs[i];
  }
  for (int i = 0; i < kBufferCount; ++i)
    s.buffers[i].capacity = c.capacities[i];
  // Applied between runs only, like the rest of the configuration.
  s.protocol = IsStandard(c.protocol)
                   ? nullptr
                   : std::make_shared<const Protocol>(c.protocol);
  // Each call builds a new gate, so the run begins at the schedule's first move and shares no
  // progress with an earlier run.
  s.moveGate = c.schedule.empty()
                   ? nullptr
                   : std::make_shared<ScheduleGate>(c.schedule);
  s.inputMode = c.input;
  // The bytes are not written here: the file at inputPath must hold them already. In the other
  // mode the path and read position in `s` stay as they were.
  if (c.input == InputMode::FromFile) {
    s.inputFilePath = inputPath;
    s.fileReadPos = c.inputStart;
  }
}

// The order of the checks matters: thread counts are known to be in range before schedule slots
// are compared with them and before they are summed as unsigned numbers, and capacities before
// Validate receives them.
std::optional<ScriptProblem> ProblemOf(const RunScript& script) {
  using Kind = ScriptProblem::Kind;
  const RunConfig& c = script.config;
  for (int i = 0; i < kStageCount; ++i) {
    const auto stage = static_cast<StageId>(i);
    if (c.threads[i] < 0 || c.threads[i] > kMaxStageThreads)
      return ScriptProblem{.kind = Kind::kThreadsOutOfRange, .stage = stage};
    if (c.pausesMs[i] < 0 || c.pausesMs[i] > 5000)
      return ScriptProblem{.kind = Kind::kPauseOutOfRange, .stage = stage};
  }
  for (int i = 0; i < kBufferCount; ++i)
    if (c.capacities[i] < 0 || c.capacities[i] > 20)
      return ScriptProblem{.kind = Kind::kCapacityOutOfRange,
                           .buffer = static_cast<BufferId>(i)};
  if (c.input != InputMode::RandomChar && c.input != InputMode::FromFile)
    return ScriptProblem{.kind = Kind::kUnknownInputMode};
  if (c.inputBytes.size() > kMaxInputBytes)
    return ScriptProblem{.kind = Kind::kInputTooLarge};
  // A start equal to the size is allowed: it means the input has been read to its end. With no
  // input bytes, only 0 passes.
  if (c.inputStart < 0 ||
      c.inputStart > static_cast<std::int64_t>(c.inputBytes.size()))
    return ScriptProblem{.kind = Kind::kReadPositionOutside};
  if (c.schedule.size() > kMaxScheduleMoves)
    return ScriptProblem{.kind = Kind::kScheduleTooLong};
  for (std::size_t i = 0; i < c.schedule.size(); ++i) {
    const ScheduledMove& m = c.schedule[i];
    const int threads = c.threads[static_cast<int>(m.stage)];
    // Slots count from 0, so a stage with 3 threads accepts 0 to 2, and a stage with none accepts
    // no move at all.
    if (m.slot < 0 || m.slot >= threads)
      return ScriptProblem{.kind = Kind::kScheduleSlotMissing,
                           .stage = m.stage,
                           .command = static_cast<int>(i),
                           .slot = m.slot,
                           .threads = threads};
  }
  if (auto problem = Validate(c.protocol, c.capacities))
    return ScriptProblem{.kind = Kind::kProtocol, .protocol = *problem};

  std::uint64_t workers = 0;
  for (int n : c.threads) workers += static_cast<std::uint64_t>(n);
  bool paused = false;
  bool ended = false;
  const CommandAt* before = nullptr;
  int index = 0;
  for (const CommandAt& a : script.commands) {
    // Captures `index` by reference, so each problem names the command the loop is at when it is
    // returned.
    const auto at = [&](Kind kind) {
      return ScriptProblem{.kind = kind, .command = index};
    };
    // Must come before the cast to unsigned below, where a negative time would turn into a huge
    // reach.
    if (a.ms < 0 || a.ms > std::numeric_limits<std::int32_t>::max())
      return at(Kind::kTimeOutsideClock);
    // At most 2^31 ms x 60 workers x 1000: far below 2^64.
    const std::uint64_t reach = (static_cast<std::uint64_t>(a.ms) + 1) *
                                std::max<std::uint64_t>(workers, 1) *
                                kMaxStepsPerWorkerMs;
    // With 2 workers at 0 ms the reach is 1 x 2 x 1000, so step 2000 passes and 2001 does not.
    // Adding 1 leaves room for steps taken within the first millisecond, and counting at least one
    // worker keeps the reach above zero when no stage has threads. With 10 workers kMaxScriptStep
    // takes over after 9999 ms.
    if (a.step > std::min(reach, kMaxScriptStep))
      return at(Kind::kStepBeyondReach);
    // Equal steps and times pass, since several commands may be given at one moment.
    if (before && (a.step < before->step || a.ms < before->ms))
      return at(Kind::kOutOfOrder);
    if (ended) return at(Kind::kCommandAfterEnd);
    switch (a.command) {
      case Command::kPause:
        if (paused) return at(Kind::kPauseWhilePaused);
        paused = true;
        break;
      case Command::kContinue:
        if (!paused) return at(Kind::kContinueWhileRunning);
        paused = false;
        break;
      // End is accepted whether the run is paused or not.
      case Command::kEnd:
        ended = true;
        break;
    }
    before = &a;
    ++index;
  }
  return std::nullopt;
}

std::string ProblemText(const ScriptProblem& p, Language language) {
  using Kind = ScriptProblem::Kind;
  const bool en = language == Language::kEnglish;
  // Both names are built for every kind; where ProblemOf did not set the stage or buffer they come
  // from the field's default, and that kind's text does not use them.
  const std::string stage = StageName(p.stage);
  const std::string buffer = BufferName(p.buffer);
  switch (p.kind) {
    case Kind::kThreadsOutOfRange:
      // The limits are spelled out in the text, while ProblemOf compares with kMaxStageThreads; a
      // change to one has to be carried over to the other.
      return en ? "the thread count of " + stage + " is not between 0 and 10"
                : stage + " 的线程数不在 0 到 10 之间";
    case Kind::kPauseOutOfRange:
      return en ? "the pause of " + stage +
                      " is not between 0 and 5000 milliseconds"
                : stage + " 的暂停时间不在 0 到 5000 毫秒之间";
    case Kind::kCapacityOutOfRange:
      return en ? "the capacity of " + buffer + " is not between 0 and 20"
                : buffer + " 的容量不在 0 到 20 之间";
    case Kind::kUnknownInputMode:
      return Say(language, "输入方式未知", "the input mode is unknown");
    case Kind::kInputTooLarge:
      return Say(language, "输入文件太大", "the input file is too large");
    case Kind::kReadPositionOutside:
      return Say(language, "输入文件的读取位置不在文件之内",
                 "the read position is outside the input file");
    case Kind::kScheduleTooLong:
      return en ? "the schedule is longer than " +
                      std::to_string(kMaxScheduleMoves) + " moves"
                : "调度超过 " + std::to_string(kMaxScheduleMoves) + " 步";
    case Kind::kScheduleSlotMissing:
      // Positions and slots are stored from 0 and shown from 1: command 4 with slot 0 reads as
      // move 5 and "#1".
      return en ? "move " + std::to_string(p.command + 1) +
                      " of the schedule is " + stage + " #" +
                      std::to_string(p.slot + 1) + ", but " + stage +
                      " has only " + std::to_string(p.threads) + " threads"
                : "调度的第 " + std::to_string(p.command + 1) + " 步是 " +
                      stage + " #" + std::to_string(p.slot + 1) + "，但 " +
                      stage + " 只有 " + std::to_string(p.threads) +
                      " 个线程";
    case Kind::kProtocol:
      return p.protocol ? ProblemText(*p.protocol, language) : std::string();
    case Kind::kTimeOutsideClock:
      return Say(language, "命令的时间不在运行的时钟之内",
                 "a command's time is outside the run's clock");
    case Kind::kStepBeyondReach:
      return Say(language, "命令的步数超出了运行在它的时间里能走到的步数",
                 "a command's step is beyond what the run can reach by its "
                 "time");
    case Kind::kOutOfOrder:
      return Say(language, "命令没有按时间先后排列",
                 "the commands are not in order of time");
    case Kind::kCommandAfterEnd:
      return Say(language, "“结束”之后还有命令",
                 "there are commands after “End”");
    case Kind::kPauseWhilePaused:
      return Say(language, "“暂停”出现在已暂停的运行中",
                 "“Pause” comes while the run is paused");
    case Kind::kContinueWhileRunning:
      return Say(language, "“继续”出现在没有暂停的运行中",
                 "“Continue” comes while the run is not paused");
  }
  return {};
}

const char* CommandName(Command c) {
  switch (c) {
    case Command::kPause:
      return "pause";
    case Command::kContinue:
      return "continue";
    case Command::kEnd:
      return "end";
  }
  return "";
}

// Compares with CommandName's own words, so the two directions cannot drift apart. The match is
// exact, "Pause" gives nullopt, and a new Command must be added to this list to be found.
std::optional<Command> CommandNamed(const std::string& name) {
  for (Command c : {Command::kPause, Command::kContinue, Command::kEnd})
    if (name == CommandName(c)) return c;
  return std::nullopt;
}

}  // namespace varnel::replay
