/*
 * Supplies EnvCore with a clock and a FreeRunningScheduler, and calls Shutdown in the destructor,
 * before the base is destroyed.
 */
#include "port/thread_env.h"

#include "port/free_running_scheduler.h"

namespace varnel::port {

ThreadEnv::ThreadEnv() : ThreadEnv(std::make_unique<RealClock>()) {}

ThreadEnv::ThreadEnv(std::unique_ptr<Clock> clock)
    : EnvCore(std::move(clock), std::make_unique<FreeRunningScheduler>()) {}

ThreadEnv::~ThreadEnv() {
  Shutdown();
}

}  // namespace varnel::port
