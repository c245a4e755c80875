#pragma once

// A transfer protocol as data: for every stage, the operations its workers
// do in order, once per item, and the initial value of every semaphore.
// The standard protocol is the order the pipeline is correct with; a
// student may change it (swap two waits, drop a give-back, leave out a
// lock, give a semaphore a wrong initial value) and watch what goes wrong.
//
// This header is plain data and pure functions: no threads, no Qt. The
// workers interpret a Protocol; editors, run files and checkers build and
// judge one.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline_state.h"
#include "text_language.h"

namespace varnel {

// One step of a stage's protocol.
enum class OperationKind : std::uint8_t {
  kWaitFree,      // P(BufferN.emptySlots): wait for a free place
  kWaitFilled,    // P(BufferN.fullSlots): wait for a filled place
  kSignalFree,    // V(BufferN.emptySlots): give a free place back
  kSignalFilled,  // V(BufferN.fullSlots): give a filled place back
  kLock,          // lock(BufferN): take the buffer's mutex
  kUnlock,        // unlock(BufferN): release the buffer's mutex
  kTransfer,      // transfer: take the item, hold, hand it on
};

struct Operation {
  OperationKind kind = OperationKind::kTransfer;
  // The buffer whose object the operation uses; any of the four, not only
  // the stage's own. Ignored (and compared as Buffer1) for kTransfer.
  BufferId buffer = BufferId::Buffer1;

  bool operator==(const Operation& other) const {
    return kind == other.kind &&
           (kind == OperationKind::kTransfer || buffer == other.buffer);
  }
};

// "P(Buffer1.emptySlots)", "P(Buffer1.fullSlots)", "V(Buffer1.emptySlots)",
// "V(Buffer1.fullSlots)", "lock(Buffer1)", "unlock(Buffer1)", "transfer".
std::string OperationText(const Operation& op);
// The operation `text` names, exactly as OperationText writes it (no
// spaces, case as shown); none for anything else.
std::optional<Operation> ParseOperation(std::string_view text);

inline constexpr int kMaxProtocolOperations = 16;

// The operations of one stage, in the order its workers do them.
struct StageProtocol {
  std::vector<Operation> operations;
  bool operator==(const StageProtocol&) const = default;
};

// A buffer's two semaphores.
enum class SlotKind : std::uint8_t { kEmptySlots, kFullSlots };

// "Buffer1.emptySlots", "Buffer4.fullSlots".
std::string SemaphoreName(BufferId buffer, SlotKind slotKind);
struct SemaphoreRef {
  BufferId buffer;
  SlotKind slotKind;
  bool operator==(const SemaphoreRef&) const = default;
};
std::optional<SemaphoreRef> ParseSemaphoreName(std::string_view text);

// Initial values of one buffer's semaphores; none is the default
// (emptySlots = capacity, fullSlots = 0). The maximum of both stays the
// capacity whatever the initial value.
struct InitialValues {
  std::optional<std::int32_t> emptySlots;
  std::optional<std::int32_t> fullSlots;
  bool operator==(const InitialValues&) const = default;
};

struct Protocol {
  std::array<StageProtocol, kStageCount> stages;
  std::array<InitialValues, kBufferCount> initial;

  StageProtocol& stage(StageId id) { return stages[static_cast<int>(id)]; }
  const StageProtocol& stage(StageId id) const {
    return stages[static_cast<int>(id)];
  }
  bool operator==(const Protocol&) const = default;
};

using BufferCapacities = std::array<std::int32_t, kBufferCount>;

// Every stage's standard order:
//   Put:   P(Buffer1.emptySlots) lock(Buffer1) transfer unlock(Buffer1)
//          V(Buffer1.fullSlots)
//   mover src -> dst: P(src.fullSlots) P(dst.emptySlots) lock(src)
//          lock(dst) transfer unlock(src) V(src.emptySlots) unlock(dst)
//          V(dst.fullSlots)
//   Get:   P(Buffer4.fullSlots) lock(Buffer4) transfer unlock(Buffer4)
//          V(Buffer4.emptySlots)
// and every initial value the default.
Protocol StandardProtocol();
const StageProtocol& StandardStageProtocol(StageId stage);

// The standard order for every stage and no initial value set.
bool IsStandard(const Protocol& protocol);
// The standard order for every stage and every initial value equal to its
// default for these capacities (a run file may spell the defaults out).
bool IsStandard(const Protocol& protocol, const BufferCapacities& capacities);

// The initial value a semaphore starts a run with.
std::int32_t InitialValue(const Protocol& protocol, BufferId buffer,
                          SlotKind slotKind, std::int32_t capacity);

// Why a protocol cannot run. `stage` and `index` (0-based) name the
// operation for the operation kinds; `semaphore` and `value` the initial
// value for kInitialOutOfRange.
struct ProtocolProblem {
  enum class Kind : std::uint8_t {
    kUnknownOperation,   // a text that names no operation
    kUnknownBuffer,      // an operation on a buffer other than Buffer1..4
    kNoTransfer,         // a stage without `transfer`
    kTwoTransfers,       // a stage with more than one `transfer`
    kTooManyOperations,  // more than kMaxProtocolOperations
    kInitialOutOfRange,  // an initial value outside 0..capacity
  };
  Kind kind = Kind::kUnknownOperation;
  StageId stage = StageId::Put;
  int index = 0;       // the operation concerned (the second transfer)
  std::string text{};  // kUnknownOperation, kUnknownBuffer: as written
  int count = 0;       // kTooManyOperations: how many there are
  SemaphoreRef semaphore{BufferId::Buffer1, SlotKind::kEmptySlots};
  std::int64_t value = 0;     // kInitialOutOfRange
  std::int32_t capacity = 0;  // kInitialOutOfRange: the top of the range
  bool operator==(const ProtocolProblem&) const = default;
};

// The first problem of `protocol` for these capacities; none for a protocol
// that can run. Stages are judged in order Put..Get (each first for its
// length, then operation by operation, then for a missing transfer), then
// the initial values Buffer1..Buffer4, emptySlots before fullSlots.
std::optional<ProtocolProblem> Validate(const Protocol& protocol,
                                        const BufferCapacities& capacities);

// The problem of an operation text ParseOperation refused: kUnknownBuffer
// when it has the shape of an operation on a buffer outside 1..4
// ("lock(Buffer5)"), kUnknownOperation otherwise.
ProtocolProblem UnreadableOperation(StageId stage, int index,
                                    std::string_view text);

// One sentence saying what is wrong, in `language`.
std::string ProblemText(const ProtocolProblem& problem, Language language);

// A named protocol a student can pick with one click: the standard one
// first, then the classic mistakes.
struct ProtocolPreset {
  const char* chineseName;  // "标准协议", "Move1 不加锁", ...
  const char* englishName;
  Protocol protocol;

  const char* Name(Language language) const {
    return Say(language, chineseName, englishName);
  }
};
std::span<const ProtocolPreset> ProtocolPresets();
// The preset of that Chinese name; none for others.
const ProtocolPreset* FindPreset(std::string_view chineseName);

}  // namespace varnel
