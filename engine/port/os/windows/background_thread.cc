#include "port/background_thread.h"

#include <windows.h>

namespace varnel::port {

void RunAsBackgroundThread() {
  // Windows raises a thread's priority for a moment when its wait ends, so
  // a worker woken by the window thread would pre-empt it. Without that
  // boost the worker keeps its base priority and its full share, and runs
  // at the next turn; the window thread keeps the boosts that input and its
  // messages give it. Needs no privilege.
  SetThreadPriorityBoost(GetCurrentThread(), TRUE);
}

}  // namespace varnel::port
