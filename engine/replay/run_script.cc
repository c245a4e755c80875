#include "replay/run_script.h"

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
  if (s.protocol) c.protocol = *s.protocol;
  if (s.moveGate) c.schedule = s.moveGate->schedule();
  c.input = s.inputMode;
  if (c.input == InputMode::FromFile) {
    std::ifstream in(s.inputFilePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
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
  s.moveGate = c.schedule.empty()
                   ? nullptr
                   : std::make_shared<ScheduleGate>(c.schedule);
  s.inputMode = c.input;
  if (c.input == InputMode::FromFile) {
    s.inputFilePath = inputPath;
    s.fileReadPos = c.inputStart;
  }
}

std::optional<std::string> ProblemOf(const RunScript& script) {
  const RunConfig& c = script.config;
  for (int i = 0; i < kStageCount; ++i) {
    const std::string stage = StageName(static_cast<StageId>(i));
    if (c.threads[i] < 0 || c.threads[i] > kMaxStageThreads)
      return stage + " 的线程数不在 0 到 10 之间";
    if (c.pausesMs[i] < 0 || c.pausesMs[i] > 5000)
      return stage + " 的暂停时间不在 0 到 5000 毫秒之间";
  }
  for (int i = 0; i < kBufferCount; ++i)
    if (c.capacities[i] < 0 || c.capacities[i] > 20)
      return std::string(BufferName(static_cast<BufferId>(i))) +
             " 的容量不在 0 到 20 之间";
  if (c.input != InputMode::RandomChar && c.input != InputMode::FromFile)
    return "输入方式未知";
  if (c.inputBytes.size() > kMaxInputBytes) return "输入文件太大";
  if (c.inputStart < 0 ||
      c.inputStart > static_cast<std::int64_t>(c.inputBytes.size()))
    return "输入文件的读取位置不在文件之内";
  if (c.schedule.size() > kMaxScheduleMoves)
    return "调度超过 " + std::to_string(kMaxScheduleMoves) + " 步";
  for (std::size_t i = 0; i < c.schedule.size(); ++i) {
    const ScheduledMove& m = c.schedule[i];
    const int threads = c.threads[static_cast<int>(m.stage)];
    if (m.slot < 0 || m.slot >= threads)
      return "调度的第 " + std::to_string(i + 1) + " 步是 " +
             StageName(m.stage) + " #" + std::to_string(m.slot + 1) +
             "，但 " + StageName(m.stage) + " 只有 " +
             std::to_string(threads) + " 个线程";
  }
  if (const auto problem = Validate(c.protocol, c.capacities))
    return ProblemText(*problem, Language::kChinese);

  bool paused = false;
  bool ended = false;
  const CommandAt* before = nullptr;
  for (const CommandAt& a : script.commands) {
    if (a.ms < 0 || a.ms > std::numeric_limits<std::int32_t>::max())
      return "命令的时间不在运行的时钟之内";
    if (before && (a.step < before->step || a.ms < before->ms))
      return "命令没有按时间先后排列";
    if (ended) return "“结束”之后还有命令";
    switch (a.command) {
      case Command::kPause:
        if (paused) return "“暂停”出现在已暂停的运行中";
        paused = true;
        break;
      case Command::kContinue:
        if (!paused) return "“继续”出现在没有暂停的运行中";
        paused = false;
        break;
      case Command::kEnd:
        ended = true;
        break;
    }
    before = &a;
  }
  return std::nullopt;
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

std::optional<Command> CommandNamed(const std::string& name) {
  for (Command c : {Command::kPause, Command::kContinue, Command::kEnd})
    if (name == CommandName(c)) return c;
  return std::nullopt;
}

}  // namespace varnel::replay
