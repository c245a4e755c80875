#include "port/background_thread.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace varnel::port {

void RunAsBackgroundThread() {
#if defined(__linux__)
  // The same niceness, without pre-empting at wake-up; needs no privilege.
  const sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
#endif
}

}  // namespace varnel::port
