/*
 * Records the clock when Buffer4's list loses its first entry and ignores deletions from other
 * lists.
 */
#include "completion_log.h"

#include "control_ids.h"

namespace varnel::bench {

CompletionLog::CompletionLog(port::Env& env) : env_(env) {
  getClocks_.reserve(4096);
}

void CompletionLog::DeleteFirst(int listId) {
  if (listId == kBuffer4List) getClocks_.push_back(env_.ClockMs());
}

}  // namespace varnel::bench
