#include "port/thread_env.h"

#include "port/free_running_scheduler.h"

namespace varnel::port {

ThreadEnv::ThreadEnv()
    : EnvCore(std::make_unique<RealClock>(),
              std::make_unique<FreeRunningScheduler>()) {}

ThreadEnv::~ThreadEnv() {
  Shutdown();
}

}  // namespace varnel::port
