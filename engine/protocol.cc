/*
 * Converts operations and semaphore names to and from text, builds the standard protocol and the
 * presets derived from it, and checks whether a protocol is well formed. Text that ParseOperation
 * refuses can be described by UnreadableOperation, while Validate judges a protocol already built;
 * both yield a ProtocolProblem, which ProblemText turns into a sentence. Validate looks at form
 * and ranges, not at whether the order of waits and locks can deadlock. The standard protocol and
 * the preset list are built once, on first use, and are only read afterwards.
 */
#include "protocol.h"

#include "stage_route.h"

namespace varnel {

namespace {

using Kind = OperationKind;

// Indexed by SlotKind in SemaphoreName and by position in ParseSlotName, so the order here must
// match the enum.
constexpr std::string_view kSlotNames[] = {"emptySlots", "fullSlots"};

std::optional<BufferId> ParseBufferName(std::string_view text) {
  for (BufferId b : kAllBuffers) {
    if (text == BufferName(b)) return b;
  }
  return std::nullopt;
}

std::optional<SlotKind> ParseSlotName(std::string_view text) {
  if (text == kSlotNames[0]) return SlotKind::kEmptySlots;
  if (text == kSlotNames[1]) return SlotKind::kFullSlots;
  return std::nullopt;
}

// `text` without `prefix` and `suffix` when it has both; none otherwise.
std::optional<std::string_view> Inside(std::string_view text,
                                       std::string_view prefix,
                                       std::string_view suffix) {
  // The length test comes first because the sizes are unsigned: a shorter text would make the
  // subtraction below wrap. For "lock(Buffer2)" with "lock(" and ")", 13 - 5 - 1 leaves the 7
  // characters "Buffer2".
  if (text.size() < prefix.size() + suffix.size() ||
      !text.starts_with(prefix) || !text.ends_with(suffix)) {
    return std::nullopt;
  }
  return text.substr(prefix.size(),
                     text.size() - prefix.size() - suffix.size());
}

// "Buffer<digits>" with a number outside 1..4.
bool IsOtherBufferName(std::string_view text) {
  const auto digits = Inside(text, "Buffer", "");
  if (!digits || digits->empty()) return false;
  for (char c : *digits) {
    if (c < '0' || c > '9') return false;
  }
  // Digits alone are not enough: "Buffer3" parses and gives false here, "Buffer5" does not parse
  // and gives true.
  return !ParseBufferName(text);
}

Operation Op(Kind kind, BufferId buffer) {
  return {kind, buffer};
}
// The buffer is only a filler, since comparison ignores it for a transfer.
Operation Transfer() {
  return {Kind::kTransfer, BufferId::Buffer1};
}

// The wait precedes the lock so that a producer facing a full buffer sleeps without holding the
// mutex that the movers need to empty it.
StageProtocol Producer(BufferId dst) {
  return {{Op(Kind::kWaitFree, dst), Op(Kind::kLock, dst), Transfer(),
           Op(Kind::kUnlock, dst), Op(Kind::kSignalFilled, dst)}};
}

// Both waits come before both locks, so no mover sleeps on a semaphore while holding a mutex. The
// source is locked before the destination; with the routes in Standard() that is always the
// lower-numbered buffer first, so movers cannot wait for each other's locks in a circle.
StageProtocol Mover(BufferId src, BufferId dst) {
  return {{Op(Kind::kWaitFilled, src), Op(Kind::kWaitFree, dst),
           Op(Kind::kLock, src), Op(Kind::kLock, dst), Transfer(),
           Op(Kind::kUnlock, src), Op(Kind::kSignalFree, src),
           Op(Kind::kUnlock, dst), Op(Kind::kSignalFilled, dst)}};
}

// Mirrors Producer: waits for a filled place, and gives a free one back only after the lock is
// released.
StageProtocol Consumer(BufferId src) {
  return {{Op(Kind::kWaitFilled, src), Op(Kind::kLock, src), Transfer(),
           Op(Kind::kUnlock, src), Op(Kind::kSignalFree, src)}};
}

const Protocol& Standard() {
  // A local static is initialized once even if several threads arrive together, and its address
  // stays valid, so callers may keep references into it.
  static const Protocol kStandard = [] {
    using B = BufferId;
    Protocol p;
    p.stage(StageId::Put) = Producer(B::Buffer1);
    p.stage(StageId::Move1) = Mover(B::Buffer1, B::Buffer2);
    p.stage(StageId::Move2) = Mover(B::Buffer1, B::Buffer3);
    p.stage(StageId::Move3) = Mover(B::Buffer2, B::Buffer4);
    p.stage(StageId::Move4) = Mover(B::Buffer3, B::Buffer4);
    p.stage(StageId::Get) = Consumer(B::Buffer4);
    return p;
  }();
  return kStandard;
}

bool ValidBuffer(BufferId b) {
  const int i = static_cast<int>(b);
  return i >= 0 && i < kBufferCount;
}

// No lower bound is needed, as the enum's underlying type is unsigned. The test relies on
// kTransfer being the last enumerator.
bool ValidKind(Kind k) {
  return static_cast<int>(k) <= static_cast<int>(Kind::kTransfer);
}

std::string Number(std::int64_t n) {
  return std::to_string(n);
}

}  // namespace

std::string OperationText(const Operation& op) {
  // Validate also calls this for an operation whose buffer is out of range, so BufferName is asked
  // only about valid ones; a lock on a bad buffer reads "lock(Buffer?)".
  const std::string buffer =
      ValidBuffer(op.buffer) ? BufferName(op.buffer) : "Buffer?";
  switch (op.kind) {
    case Kind::kWaitFree:
      return "P(" + buffer + ".emptySlots)";
    case Kind::kWaitFilled:
      return "P(" + buffer + ".fullSlots)";
    case Kind::kSignalFree:
      return "V(" + buffer + ".emptySlots)";
    case Kind::kSignalFilled:
      return "V(" + buffer + ".fullSlots)";
    case Kind::kLock:
      return "lock(" + buffer + ")";
    case Kind::kUnlock:
      return "unlock(" + buffer + ")";
    case Kind::kTransfer:
      return "transfer";
  }
  // Reached only when the kind holds a value outside the enum.
  return "?";
}

std::optional<Operation> ParseOperation(std::string_view text) {
  if (text == "transfer") return Transfer();
  struct Shape {
    std::string_view prefix;
    Kind kind;
  };
  // Semaphore operations: "P(" or "V(" then "BufferN.slotKind)".
  for (const Shape& s :
       {Shape{"P(", Kind::kWaitFree}, Shape{"V(", Kind::kSignalFree}}) {
    const auto inner = Inside(text, s.prefix, ")");
    if (!inner) continue;
    const auto dot = inner->find('.');
    // No other shape starts with "P(" or "V(", so a failure inside the parentheses ends the parse
    // instead of trying the next shape.
    if (dot == std::string_view::npos) return std::nullopt;
    const auto buffer = ParseBufferName(inner->substr(0, dot));
    const auto slotKind = ParseSlotName(inner->substr(dot + 1));
    if (!buffer || !slotKind) return std::nullopt;
    // The shape's kind only tells P from V; the slot name settles the rest. "V(Buffer2.fullSlots)"
    // gives wait = false and free = false, hence kSignalFilled.
    const bool wait = s.kind == Kind::kWaitFree;
    const bool free = *slotKind == SlotKind::kEmptySlots;
    const Kind kind = wait ? (free ? Kind::kWaitFree : Kind::kWaitFilled)
                           : (free ? Kind::kSignalFree : Kind::kSignalFilled);
    return Op(kind, *buffer);
  }
  for (const Shape& s :
       {Shape{"lock(", Kind::kLock}, Shape{"unlock(", Kind::kUnlock}}) {
    const auto inner = Inside(text, s.prefix, ")");
    if (!inner) continue;
    const auto buffer = ParseBufferName(*inner);
    if (!buffer) return std::nullopt;
    // Unlike the semaphore shapes, the prefix alone fixes the kind here.
    return Op(s.kind, *buffer);
  }
  return std::nullopt;
}

std::string SemaphoreName(BufferId buffer, SlotKind slotKind) {
  return std::string(BufferName(buffer)) + "." +
         std::string(kSlotNames[static_cast<int>(slotKind)]);
}

std::optional<SemaphoreRef> ParseSemaphoreName(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto buffer = ParseBufferName(text.substr(0, dot));
  // Everything after the first dot must equal a slot name, so trailing characters or a second dot
  // are refused.
  const auto slotKind = ParseSlotName(text.substr(dot + 1));
  if (!buffer || !slotKind) return std::nullopt;
  return SemaphoreRef{*buffer, *slotKind};
}

Protocol StandardProtocol() {
  return Standard();
}

const StageProtocol& StandardStageProtocol(StageId stage) {
  return Standard().stage(stage);
}

bool IsStandard(const Protocol& protocol) {
  // Compares the optionals themselves: an initial value that is set, even to its default, makes
  // this false.
  return protocol == Standard();
}

bool IsStandard(const Protocol& protocol, const BufferCapacities& capacities) {
  if (protocol.stages != Standard().stages) return false;
  for (BufferId b : kAllBuffers) {
    const std::int32_t capacity = capacities[static_cast<int>(b)];
    // Compares effective values instead, so with capacity 5 an emptySlots of 5 counts as standard
    // whether it is written out or left unset.
    if (InitialValue(protocol, b, SlotKind::kEmptySlots, capacity) !=
            capacity ||
        InitialValue(protocol, b, SlotKind::kFullSlots, capacity) != 0) {
      return false;
    }
  }
  return true;
}

std::int32_t InitialValue(const Protocol& protocol, BufferId buffer,
                          SlotKind slotKind, std::int32_t capacity) {
  const InitialValues& v = protocol.initial[static_cast<int>(buffer)];
  // An explicit 0 is kept, since only an unset value falls back to the default.
  if (slotKind == SlotKind::kEmptySlots) return v.emptySlots.value_or(capacity);
  return v.fullSlots.value_or(0);
}

std::optional<ProtocolProblem> Validate(const Protocol& protocol,
                                        const BufferCapacities& capacities) {
  using PK = ProtocolProblem::Kind;
  for (StageId stage : kAllStages) {
    const auto& ops = protocol.stage(stage).operations;
    // Checked before the operations are walked, so an overlong stage is reported by its length
    // whatever it contains.
    if (static_cast<int>(ops.size()) > kMaxProtocolOperations) {
      return ProtocolProblem{.kind = PK::kTooManyOperations,
                             .stage = stage,
                             .count = static_cast<int>(ops.size())};
    }
    int transfers = 0;
    for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
      const Operation& op = ops[i];
      if (!ValidKind(op.kind)) {
        ProtocolProblem p{
            .kind = PK::kUnknownOperation, .stage = stage, .index = i};
        p.text = "?";
        return p;
      }
      if (op.kind == Kind::kTransfer) {
        // Returning at the second transfer makes `index` point at that one, not at the first.
        if (++transfers == 2) {
          return ProtocolProblem{
              .kind = PK::kTwoTransfers, .stage = stage, .index = i};
        }
      } else if (!ValidBuffer(op.buffer)) {
        // Transfers never get here, because their buffer is ignored.
        return ProtocolProblem{.kind = PK::kUnknownBuffer,
                               .stage = stage,
                               .index = i,
                               .text = OperationText(op)};
      }
    }
    if (transfers == 0) {
      return ProtocolProblem{.kind = PK::kNoTransfer, .stage = stage};
    }
  }
  for (BufferId b : kAllBuffers) {
    const InitialValues& v = protocol.initial[static_cast<int>(b)];
    const std::int32_t capacity = capacities[static_cast<int>(b)];
    for (SlotKind slotKind : {SlotKind::kEmptySlots, SlotKind::kFullSlots}) {
      const auto& value =
          slotKind == SlotKind::kEmptySlots ? v.emptySlots : v.fullSlots;
      // Both ends are allowed: with capacity 4, 0 and 4 pass while -1 and 5 are refused. Unset
      // values are skipped.
      if (value && (*value < 0 || *value > capacity)) {
        return ProtocolProblem{.kind = PK::kInitialOutOfRange,
                               .semaphore = {b, slotKind},
                               .value = *value,
                               .capacity = capacity};
      }
    }
  }
  return std::nullopt;
}

ProtocolProblem UnreadableOperation(StageId stage, int index,
                                    std::string_view text) {
  using PK = ProtocolProblem::Kind;
  // Starts as the general problem and is narrowed at the end. The text is copied, so the result
  // does not depend on the caller's string.
  ProtocolProblem p{.kind = PK::kUnknownOperation,
                    .stage = stage,
                    .index = index,
                    .text = std::string(text)};
  // The buffer part of each shape; an operation of the right shape on a
  // buffer that does not exist is named as such.
  std::optional<std::string_view> buffer;
  for (std::string_view prefix : {"P(", "V("}) {
    if (const auto inner = Inside(text, prefix, ")")) {
      const auto dot = inner->find('.');
      // The slot name must be right before the buffer is blamed: "P(Buffer5.fullSlots)" becomes
      // kUnknownBuffer, but "P(Buffer5.slots)" stays kUnknownOperation.
      if (dot != std::string_view::npos &&
          ParseSlotName(inner->substr(dot + 1))) {
        buffer = inner->substr(0, dot);
      }
    }
  }
  for (std::string_view prefix : {"lock(", "unlock("}) {
    if (const auto inner = Inside(text, prefix, ")")) buffer = *inner;
  }
  if (buffer && IsOtherBufferName(*buffer)) p.kind = PK::kUnknownBuffer;
  return p;
}

std::string ProblemText(const ProtocolProblem& p, Language language) {
  using PK = ProtocolProblem::Kind;
  const bool zh = language == Language::kChinese;
  const std::string stage = StageName(p.stage);
  // Readers count operations from 1, so index 0 is shown as 1.
  const std::string position = Number(p.index + 1);
  switch (p.kind) {
    case PK::kUnknownOperation:
      return zh ? stage + " 的第 " + position + " 个操作“" + p.text +
                      "”不是可用的操作。"
                : stage + ", operation " + position + ": \"" + p.text +
                      "\" is not an operation.";
    case PK::kUnknownBuffer:
      return zh ? stage + " 的第 " + position + " 个操作“" + p.text +
                      "”用到的缓冲区不存在（只有 Buffer1～Buffer4）。"
                : stage + ", operation " + position + ": \"" + p.text +
                      "\" names a buffer that does not exist (there are "
                      "Buffer1 to Buffer4).";
    case PK::kNoTransfer:
      return zh ? stage + " 的协议里没有 transfer。"
                : "The protocol of " + stage + " has no transfer.";
    case PK::kTwoTransfers:
      return zh ? stage + " 的协议里有两个 transfer（第二个是第 " + position +
                      " 个操作），只能有一个。"
                : "The protocol of " + stage +
                      " has a second transfer (operation " + position +
                      "); it must have exactly one.";
    case PK::kTooManyOperations:
      return zh ? stage + " 的协议有 " + Number(p.count) + " 个操作，最多 " +
                      Number(kMaxProtocolOperations) + " 个。"
                : "The protocol of " + stage + " has " + Number(p.count) +
                      " operations; at most " + Number(kMaxProtocolOperations) +
                      " are allowed.";
    case PK::kInitialOutOfRange: {
      const std::string name =
          SemaphoreName(p.semaphore.buffer, p.semaphore.slotKind);
      return zh ? name + " 的初值 " + Number(p.value) + " 超出范围 0～" +
                      Number(p.capacity) + "。"
                : "The initial value " + Number(p.value) + " of " + name +
                      " is out of range 0 to " + Number(p.capacity) + ".";
    }
  }
  return {};
}

std::span<const ProtocolPreset> ProtocolPresets() {
  // Static because the returned span and the pointers from FindPreset refer to these elements; the
  // vector must not change after it is built.
  static const std::vector<ProtocolPreset> kPresets = [] {
    using B = BufferId;
    std::vector<ProtocolPreset> presets;
    presets.push_back({"标准协议", "Standard protocol", Standard()});

    // Each preset starts again from a fresh standard copy, so it differs in one stage or one
    // initial value and shows one mistake alone.
    Protocol p = Standard();
    // With Buffer1 full, Put waits for a place while holding the lock; Move1 and Move2 then stop
    // at lock(Buffer1) and cannot go on to free one.
    p.stage(StageId::Put) = {{Op(Kind::kLock, B::Buffer1),
                              Op(Kind::kWaitFree, B::Buffer1), Transfer(),
                              Op(Kind::kUnlock, B::Buffer1),
                              Op(Kind::kSignalFilled, B::Buffer1)}};
    presets.push_back({"Put 先加锁再等待空位",
                       "Put locks before waiting for a free place", p});

    p = Standard();
    // With Buffer1 empty, Move1 waits for data while holding the lock that Put needs to deliver
    // it.
    p.stage(StageId::Move1) = {
        {Op(Kind::kLock, B::Buffer1), Op(Kind::kWaitFilled, B::Buffer1),
         Op(Kind::kWaitFree, B::Buffer2), Op(Kind::kLock, B::Buffer2),
         Transfer(), Op(Kind::kUnlock, B::Buffer1),
         Op(Kind::kSignalFree, B::Buffer1), Op(Kind::kUnlock, B::Buffer2),
         Op(Kind::kSignalFilled, B::Buffer2)}};
    presets.push_back(
        {"Move1 先加锁再等待数据", "Move1 locks before waiting for data", p});

    p = Standard();
    // Relies on Mover placing the destination's V last. Each item from Move3 then uses up a free
    // place that Get is never told to empty: with capacity 4, four such items use up every place.
    p.stage(StageId::Move3).operations.pop_back();
    presets.push_back({"Move3 漏掉 V(Buffer4.fullSlots)",
                       "Move3 leaves out V(Buffer4.fullSlots)", p});

    p = Standard();
    // Semaphores still count places, but nothing keeps Move1's transfer apart from other workers'
    // use of the same two buffers.
    p.stage(StageId::Move1) = {{Op(Kind::kWaitFilled, B::Buffer1),
                                Op(Kind::kWaitFree, B::Buffer2), Transfer(),
                                Op(Kind::kSignalFree, B::Buffer1),
                                Op(Kind::kSignalFilled, B::Buffer2)}};
    presets.push_back({"Move1 不加锁", "Move1 without locks", p});

    p = Standard();
    // Each item taken now gives back two places. From a full Buffer4 with emptySlots at 0, one Get
    // raises it to 2 though one place is free.
    p.stage(StageId::Get)
        .operations.push_back(Op(Kind::kSignalFree, B::Buffer4));
    presets.push_back({"Get 多做一次 V(Buffer4.emptySlots)",
                       "Get does V(Buffer4.emptySlots) once too often", p});

    p = Standard();
    // Three waits for a filled place can succeed before Put has delivered anything. Validate
    // accepts the value only where Buffer1 holds at least 3.
    p.initial[static_cast<int>(B::Buffer1)].fullSlots = 3;
    presets.push_back(
        {"Buffer1 的 fullSlots 初值为 3", "Buffer1.fullSlots starts at 3", p});
    return presets;
  }();
  return kPresets;
}

const ProtocolPreset* FindPreset(std::string_view chineseName) {
  for (const ProtocolPreset& preset : ProtocolPresets()) {
    // Matches the whole Chinese name exactly; the English name is not searched.
    if (chineseName == preset.chineseName) return &preset;
  }
  return nullptr;
}

}  // namespace varnel
