/*
 * Keeps each buffer's numbers first in, first out, appending at the back and taking from the
 * front, so they match the list's order.
 */
#include "item_identity.h"

namespace varnel {

ItemId NewItemId(PipelineState& s) {
  return s.nextItemId.fetch_add(1);
}

void EnterBuffer(PipelineState& s, BufferId buffer, ItemId item) {
  s.buffer(buffer).itemIds.push_back(item);
}

ItemId LeaveBuffer(PipelineState& s, BufferId buffer) {
  std::deque<ItemId>& ids = s.buffer(buffer).itemIds;
  // Calling front() on an empty deque is undefined.
  if (ids.empty()) return kNoItem;
  const ItemId item = ids.front();
  ids.pop_front();
  return item;
}

void ForgetItems(PipelineState& s, BufferId buffer) {
  s.buffer(buffer).itemIds.clear();
}

}  // namespace varnel
