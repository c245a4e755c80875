#pragma once

// Item numbers: every item gets one when Put makes it, and each buffer keeps
// the numbers of its entries in list order (BufferState::itemIds). Every
// place where a number is made, enters a buffer or leaves one goes through
// these functions, so whatever follows single items (a record of which item
// entered and left which buffer, and when) belongs here.

#include "pipeline_state.h"

namespace varnel {

// A new number for the item Put has just made; safe from any worker. An item
// whose Put worker is stopped before placing it leaves its number unused.
ItemId NewItemId(PipelineState& s);

// Item `item` has just been appended to the list of `buffer`. The caller
// owns that buffer's lock.
void EnterBuffer(PipelineState& s, BufferId buffer, ItemId item);

// The front entry of the list of `buffer` has just been deleted: its number,
// or kNoItem for an entry no number was kept for. The caller owns that
// buffer's lock.
ItemId LeaveBuffer(PipelineState& s, BufferId buffer);

// Reset has emptied the list of `buffer`; no worker exists.
void ForgetItems(PipelineState& s, BufferId buffer);

}  // namespace varnel
