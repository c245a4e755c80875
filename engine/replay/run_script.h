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
#include "protocol/protocol.h"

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

// What is wrong with a script, in words for the "提示" message; nullopt
// when nothing is: counts and pauses in their ranges, commands in order of
// step and time, each one possible where it stands (Pause while running,
// Continue while paused, End last), and a protocol that passes Validate
// for the capacities.
std::optional<std::string> ProblemOf(const RunScript& script);

const char* CommandName(Command c);  // "pause", "continue", "end"
std::optional<Command> CommandNamed(const std::string& name);

}  // namespace varnel::replay
