#include "protocol_record.h"

namespace varnel {

ProtocolRecord::ProtocolRecord(bool followItems) : followItems_(followItems) {
  for (auto& a : at_) a.store(kNoOperation, std::memory_order_relaxed);
}

void ProtocolRecord::Fault(const ProtocolFault& fault) {
  port::LayerLock lock(mu_);
  ++faultCount_;
  if (faults_.size() < kMaxKeptFaults) faults_.push_back(fault);
}

void ProtocolRecord::Judge(ItemId id, Item& item) {
  if (!item.duplicated && item.copies + item.consumed > 1) {
    item.duplicated = true;
    duplicated_.push_back(id);
  }
  if (item.copies > 0 || item.inHand > 0 || item.consumed > 0) return;
  // No copy left, nobody holds it, never consumed: nothing can bring it
  // back. A consumed item stays known, so that a copy of it seen later
  // still counts as a duplicate.
  lost_.push_back(id);
  items_.erase(id);
}

void ProtocolRecord::Placed(ItemId item) {
  if (item == kNoItem) return;
  port::LayerLock lock(mu_);
  ++items_[item].copies;
}

void ProtocolRecord::Noted(ItemId item) {
  if (item == kNoItem) return;
  port::LayerLock lock(mu_);
  auto [it, added] = items_.try_emplace(item);
  // An entry placed before the record existed counts as one copy.
  if (added) it->second.copies = 1;
  ++it->second.inHand;
}

void ProtocolRecord::Forwarded(ItemId item) {
  if (item == kNoItem) return;
  port::LayerLock lock(mu_);
  Item& i = items_[item];
  if (i.inHand > 0) --i.inHand;
  ++i.copies;
  Judge(item, i);
}

void ProtocolRecord::Removed(ItemId item, bool consumed) {
  if (item == kNoItem) return;
  port::LayerLock lock(mu_);
  auto [it, added] = items_.try_emplace(item);
  if (added) it->second.copies = 1;
  Item& i = it->second;
  if (i.copies > 0) --i.copies;
  if (consumed) ++i.consumed;
  Judge(item, i);
}

void ProtocolRecord::Counted(BufferId buffer, std::int32_t count,
                             std::int32_t entries) {
  port::LayerLock lock(mu_);
  counters_[static_cast<int>(buffer)] = {count, entries};
}

ProtocolFindings ProtocolRecord::Findings() const {
  port::LayerLock lock(mu_);
  ProtocolFindings f;
  f.duplicated = duplicated_;
  f.lost = lost_;
  f.faults = faults_;
  f.faultCount = faultCount_;
  f.counters = counters_;
  for (const auto& [id, item] : items_) {
    for (int i = 0; i < item.inHand; ++i) f.inHand.push_back(id);
  }
  return f;
}

}  // namespace varnel
