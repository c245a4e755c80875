#pragma once

// Worker threads as background work for the system's scheduler.
//
// A run's workers wake by the dozen (a Continue releases them all at once)
// and each would, by default, take the processor from the thread that woke
// it: the window thread, which then waits, runnable, behind them for
// milliseconds while the click that woke them waits to be painted. Marked as
// background (batch) work, a waking worker no longer pre-empts the thread
// running; it runs at the next turn, on an idle processor at once. The
// workers keep their full share of the processors; only who goes first at a
// wake-up changes.
//
// Requires: nothing. Guarantees: only the calling thread is changed, and
// where the system has no such policy or refuses it, nothing is.

namespace varnel::port {

// Marks the calling thread as background work.
void RunAsBackgroundThread();

}  // namespace varnel::port
