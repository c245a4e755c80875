/*
 * On Linux, pins the calling thread through its affinity mask, with ProcessorPin keeping the
 * earlier mask for its destructor; elsewhere everything does nothing.
 */
#include "port/one_processor.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace varnel::port {

#if defined(__linux__)

struct ProcessorPin::Saved {
  cpu_set_t set;
};

int CurrentProcessor() {
  return sched_getcpu();
}

void StayOnProcessor(int processor) {
  // CPU_SET has room only for 0 to CPU_SETSIZE - 1.
  if (processor < 0 || processor >= CPU_SETSIZE) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

ProcessorPin::ProcessorPin(int processor) {
  if (processor < 0 || processor >= CPU_SETSIZE) return;
  auto saved = std::make_unique<Saved>();
  // If the mask can't be read or lacks `processor`, saved_ stays null and the destructor restores
  // nothing.
  if (pthread_getaffinity_np(pthread_self(), sizeof saved->set, &saved->set) !=
          0 ||
      !CPU_ISSET(processor, &saved->set))
    return;
  saved_ = std::move(saved);
  StayOnProcessor(processor);
}

ProcessorPin::~ProcessorPin() {
  if (saved_ == nullptr) return;
  // Acts on the calling thread, so destroy the pin on the thread that made it.
  pthread_setaffinity_np(pthread_self(), sizeof saved_->set, &saved_->set);
}

#else

// unique_ptr's deleter needs a complete type.
struct ProcessorPin::Saved {};
int CurrentProcessor() {
  return -1;
}
void StayOnProcessor(int) {}
ProcessorPin::ProcessorPin(int) {}
ProcessorPin::~ProcessorPin() = default;

#endif

}  // namespace varnel::port
