#include "port/one_processor.h"

#include <windows.h>

namespace varnel::port {

namespace {

constexpr int kMaskBits = static_cast<int>(sizeof(DWORD_PTR) * 8);

// The affinity mask of `processor` within the process's own group, or 0
// when the process may not run there.
DWORD_PTR MaskOf(int processor) {
  if (processor < 0 || processor >= kMaskBits) return 0;
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  const DWORD_PTR one = DWORD_PTR{1} << processor;
  return (process & one) != 0 ? one : 0;
}

}  // namespace

struct ProcessorPin::Saved {
  DWORD_PTR mask;
};

int CurrentProcessor() {
  return static_cast<int>(GetCurrentProcessorNumber());
}

void StayOnProcessor(int processor) {
  if (const DWORD_PTR mask = MaskOf(processor))
    SetThreadAffinityMask(GetCurrentThread(), mask);
}

ProcessorPin::ProcessorPin(int processor) {
  const DWORD_PTR mask = MaskOf(processor);
  if (mask == 0) return;
  // SetThreadAffinityMask answers with the mask the thread had.
  const DWORD_PTR before = SetThreadAffinityMask(GetCurrentThread(), mask);
  if (before == 0) return;
  saved_ = std::make_unique<Saved>(Saved{before});
}

ProcessorPin::~ProcessorPin() {
  if (saved_ == nullptr) return;
  SetThreadAffinityMask(GetCurrentThread(), saved_->mask);
}

}  // namespace varnel::port
