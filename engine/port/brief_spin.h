#pragma once

// A wait of a few microseconds on the processor, for a hand-over that is
// usually that close: a view call the window thread is about to carry out,
// or the next call of a worker whose last one was just carried out.
//
// Sleeping and being woken cost two system calls and, when the other
// processor has gone idle meanwhile, an interrupt between processors; on a
// virtual machine that is tens of microseconds each, far more than the
// hand-over itself. The spin pauses the processor and never yields it (a
// yield can hand a whole time slice to another program on a busy machine),
// and on a single processor, where the other side cannot run meanwhile, it
// does not spin at all.
//
// Requires: `ready` is cheap and safe to call from any thread. Guarantees:
// returns true as soon as `ready()` is true, false after about
// kBriefSpinLooks pauses (some 10 us) without it.

#include <thread>

namespace varnel::port {

inline constexpr int kBriefSpinLooks = 500;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

template <typename Ready>
bool SpinBriefly(Ready&& ready) {
  static const bool several = std::thread::hardware_concurrency() > 1;
  if (!several) return ready();
  for (int i = 0; i < kBriefSpinLooks; ++i) {
    if (ready()) return true;
    CpuRelax();
  }
  return ready();
}

}  // namespace varnel::port
