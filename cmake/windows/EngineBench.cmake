# The Windows build measures the engine's figures only (throughput and
# overhead): the window benchmarks drive an X server.
add_executable(varnel_engine_bench
  windows/engine_main.cc
  bench_options.h bench_options.cc
  benchmarks.h
  report.h report.cc
  run_config.h run_config.cc
  null_view.h
  completion_log.h completion_log.cc
  window_thread.h window_thread.cc
  timed_env.h timed_env.cc
  direct_pipeline.h direct_pipeline.cc
  background_load.h background_load.cc
  proc_stats.h windows/proc_stats.cc
  throughput_bench.cc
  overhead_bench.cc
)
target_include_directories(varnel_engine_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(varnel_engine_bench PRIVATE varnel_engine psapi)
