#pragma once

// What the workers of one run did that the standard protocol never lets
// happen, and where each worker stands in its stage's protocol. The
// workers write it as they go; the inspector, the protocol editor and
// tests read it from any thread at any time.
//
// Items. A mover notes the oldest entry of its source when its transfer
// begins and removes the oldest entry when it ends, as unprotected code
// does (item = front(); hold; pop_front(); push(item)). Two transfers that
// overlap on one buffer therefore both note the same item: it arrives
// twice downstream (duplicated), and the entry the second one removes is
// never handed on (lost). The record follows every item by its number:
// the copies of it in the lists, the transfers that have it in hand, and
// whether Get consumed it.
//  * duplicated: copies + times consumed exceeded one at some moment.
//  * lost: no copy, nobody has it in hand, never consumed.
// Both marks are kept for the rest of the run, in the order they were
// made. Items are followed only when the run's protocol is not the
// standard one: with it, neither can happen.
//
// Faults. A release the platform refused (a mutex the worker does not
// own, a semaphore already at its maximum), a mutex locked again by its
// owner, and a transfer that found its source list empty.

#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "pipeline_state.h"
#include "port/layer_mutex.h"
#include "protocol.h"

namespace varnel {

struct ProtocolFault {
  enum class Kind : std::uint8_t {
    kRefusedUnlock,  // unlock(BufferN) of a mutex the worker did not own
    kRefusedSignal,  // V() of a semaphore already at its maximum
    kLockedAgain,    // lock(BufferN) of a mutex the worker already owned
    kTookNothing,    // transfer found no entry in its source list
  };
  Kind kind = Kind::kRefusedUnlock;
  StageId stage = StageId::Put;
  int slot = 0;       // the worker's thread slot (Move1 #slot+1)
  int operation = 0;  // its index in the stage's protocol
  BufferId buffer = BufferId::Buffer1;
  SlotKind slotKind = SlotKind::kEmptySlots;  // for kRefusedSignal
  std::int32_t clockMs = 0;                   // Env::ClockMs() when it happened
  bool operator==(const ProtocolFault&) const = default;
};

// A buffer's data-count label (what its worker wrote last) against the
// entries of its list: they disagree once a protocol let two transfers
// change them out of step, or a transfer count an item that was not there.
struct CounterReading {
  std::int32_t count = 0;    // BufferState::count as last written
  std::int32_t entries = 0;  // the list's entries at that moment
  bool Wrong() const { return count != entries; }
  bool operator==(const CounterReading&) const = default;
};

struct ProtocolFindings {
  std::vector<ItemId> duplicated;  // in the order they were marked
  std::vector<ItemId> lost;
  std::vector<ProtocolFault> faults;  // the first kMaxKeptFaults
  std::uint64_t faultCount = 0;       // every fault, kept or not
  std::array<CounterReading, kBufferCount> counters{};
  // Items some worker has in hand (noted, not yet handed on); a stopped
  // worker keeps its item in hand.
  std::vector<ItemId> inHand;
};

class ProtocolRecord {
 public:
  static constexpr std::size_t kMaxKeptFaults = 1000;
  static constexpr int kNoOperation = -1;

  // `followItems`: whether items are followed (see above).
  explicit ProtocolRecord(bool followItems = false);
  ProtocolRecord(const ProtocolRecord&) = delete;
  ProtocolRecord& operator=(const ProtocolRecord&) = delete;

  bool followsItems() const { return followItems_; }

  // --- Workers -------------------------------------------------------------
  // The operation the worker in `slot` of `stage` is at (index into its
  // stage's protocol), or kNoOperation while it paces, makes an item or
  // publishes.
  void At(StageId stage, int slot, int operation) {
    if (slot < 0 || slot >= kMaxStageThreads) return;
    at_[Index(stage, slot)].store(static_cast<std::int8_t>(operation),
                                  std::memory_order_relaxed);
  }
  void Fault(const ProtocolFault& fault) EXCLUDES(mu_);
  // Item events, called only when followsItems().
  void Placed(ItemId item) EXCLUDES(mu_);     // Put added it to Buffer1
  void Noted(ItemId item) EXCLUDES(mu_);      // a mover's transfer began
  void Forwarded(ItemId item) EXCLUDES(mu_);  // ... and handed it on
  // An entry left a list; `consumed` for Get.
  void Removed(ItemId item, bool consumed) EXCLUDES(mu_);
  void Counted(BufferId buffer, std::int32_t count, std::int32_t entries)
      EXCLUDES(mu_);

  // --- Any thread ----------------------------------------------------------
  int OperationOf(StageId stage, int slot) const {
    if (slot < 0 || slot >= kMaxStageThreads) return kNoOperation;
    return at_[Index(stage, slot)].load(std::memory_order_relaxed);
  }
  ProtocolFindings Findings() const EXCLUDES(mu_);

 private:
  struct Item {
    int copies = 0;
    int inHand = 0;
    int consumed = 0;
    bool duplicated = false;
  };
  static int Index(StageId stage, int slot) {
    return static_cast<int>(stage) * kMaxStageThreads + slot;
  }
  // Marks `id` duplicated or lost as its counts now say; forgets a lost
  // one, which nothing can bring back.
  void Judge(ItemId id, Item& item) REQUIRES(mu_);

  const bool followItems_;
  std::array<std::atomic<std::int8_t>, kStageCount * kMaxStageThreads> at_;

  mutable port::LayerMutex mu_;
  std::unordered_map<ItemId, Item> items_ GUARDED_BY(mu_);
  std::vector<ItemId> duplicated_ GUARDED_BY(mu_);
  std::vector<ItemId> lost_ GUARDED_BY(mu_);
  std::vector<ProtocolFault> faults_ GUARDED_BY(mu_);
  std::uint64_t faultCount_ GUARDED_BY(mu_) = 0;
  std::array<CounterReading, kBufferCount> counters_ GUARDED_BY(mu_){};
};

}  // namespace varnel
