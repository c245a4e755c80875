#pragma once

// What makes a run on the simulated clock the same run again: the
// configuration it started with, its input, and the moments of the user's
// commands. Replaying a script on a fresh SimEnv gives the same events,
// one for one (item numbers aside: a number names one item for the life
// of the process, so a replay's items count on from the last).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "move_gate.h"
#include "pipeline_state.h"
#include "protocol.h"
#include "text_language.h"

namespace varnel::replay {

// The longest schedule a script carries.
inline constexpr std::size_t kMaxScheduleMoves = 100'000;

// The largest input file a script carries (its bytes travel in the file).
inline constexpr std::size_t kMaxInputBytes = 1 << 20;

struct RunConfig {
  std::array<int, kStageCount> threads{};
  std::array<int, kStageCount> pausesMs{};
  std::array<int, kBufferCount> capacities{};
  InputMode input = InputMode::RandomChar;
  std::string inputBytes;       // the file's bytes in file mode
  std::int64_t inputStart = 0;  // where reading began
  // The protocol the run follows; the standard one unless changed.
  Protocol protocol = StandardProtocol();
  // The order the workers move in, a schedule the checker found; empty
  // for a run that goes its own way.
  std::vector<ScheduledMove> schedule;
  bool operator==(const RunConfig&) const = default;
};

enum class Command { kPause, kContinue, kEnd };

// A command given after `step` scheduling steps, at `ms` on the simulated
// clock.
struct CommandAt {
  std::uint64_t step = 0;
  std::int64_t ms = 0;
  Command command = Command::kPause;
  bool operator==(const CommandAt&) const = default;
};

struct RunScript {
  RunConfig config;
  std::vector<CommandAt> commands;
  bool operator==(const RunScript&) const = default;
};

// The configuration in force in `s` (the input file is read into it; a
// file larger than kMaxInputBytes or unreadable gives nullopt).
std::optional<RunConfig> ConfigOf(const PipelineState& s);
// Sets `s` to run `c`; in file mode the input is `inputPath`, which holds
// c.inputBytes.
void ApplyConfig(const RunConfig& c, const std::string& inputPath,
                 PipelineState& s);

// The most scheduling steps a run takes per simulated millisecond for
// each of its workers, with a wide margin: a command beyond that many
// steps for its time could never have been given there, and replaying to
// it would keep the window busy for hours.
inline constexpr std::uint64_t kMaxStepsPerWorkerMs = 1000;
// No script reaches further, whatever its time says.
inline constexpr std::uint64_t kMaxScriptStep = 100'000'000;

// What is wrong with a script; `stage`, `buffer` and `command` (0-based)
// name what is concerned, `protocol` the protocol's own problem.
struct ScriptProblem {
  enum class Kind : std::uint8_t {
    kThreadsOutOfRange,      // stage: outside 0..kMaxStageThreads
    kPauseOutOfRange,        // stage: outside 0..5000 ms
    kCapacityOutOfRange,     // buffer: outside 0..20
    kUnknownInputMode,
    kInputTooLarge,          // beyond kMaxInputBytes
    kReadPositionOutside,    // inputStart outside the input
    kScheduleTooLong,        // more than kMaxScheduleMoves moves
    kScheduleSlotMissing,    // command (the move), stage, slot, threads
    kProtocol,               // protocol: fails Validate
    kTimeOutsideClock,       // command: a negative or too large time
    kStepBeyondReach,        // command: more steps than its time allows
    kOutOfOrder,             // command: before the one ahead of it
    kCommandAfterEnd,        // command: after End
    kPauseWhilePaused,       // command
    kContinueWhileRunning,   // command
  };
  Kind kind = Kind::kThreadsOutOfRange;
  StageId stage = StageId::Put;
  BufferId buffer = BufferId::Buffer1;
  int command = 0;
  int slot = 0;
  int threads = 0;
  std::optional<ProtocolProblem> protocol{};
  bool operator==(const ScriptProblem&) const = default;
};

// The first problem of a script, nullopt when there is none: counts and
// pauses in their ranges, commands in order of step and time, each one
// possible where it stands (Pause while running, Continue while paused,
// End last) and at a step its time can reach, and a protocol that passes
// Validate for the capacities.
std::optional<ScriptProblem> ProblemOf(const RunScript& script);

// One phrase saying what is wrong, in `language`, for the "提示" message.
std::string ProblemText(const ScriptProblem& problem, Language language);

const char* CommandName(Command c);  // "pause", "continue", "end"
std::optional<Command> CommandNamed(const std::string& name);

}  // namespace varnel::replay
