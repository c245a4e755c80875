#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers; fails on any report.
#
#   scripts/sanitize.sh [thread|address|all]    (default: all)
#
# thread:  the engine's tests, the bad-input cases and a smaller share of the
#          stress seeds, on the simulated clock and on real threads, under
#          ThreadSanitizer, in build-tsan. Built with Clang and its
#          thread-safety analysis (as scripts/thread_safety.sh does), so a
#          field touched without the lock that guards it fails this build.
# address: every test (the Qt front end too, on the offscreen platform) under
#          AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan;
#          undefined behaviour aborts the test instead of being reported and
#          passed over.
#
# Both builds keep line tables only (-g1): a report still names file and
# line, and the build takes less time than with full debug information.
# The address build is optimised as AddressSanitizer advises (-O1).
# Suppressions live in scripts/sanitizers/, one reason per line. Build
# directories can be moved with VARNEL_TSAN_DIR and VARNEL_ASAN_DIR; the
# stress seeds per run with VARNEL_SANITIZE_SEEDS (default 128) and, on real
# threads, VARNEL_SANITIZE_THREAD_SEEDS (default 24).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
what="${1:-all}"
seeds="${VARNEL_SANITIZE_SEEDS:-128}"
thread_seeds="${VARNEL_SANITIZE_THREAD_SEEDS:-24}"
supp="$root/scripts/sanitizers"
jobs="${VARNEL_JOBS:-2}"
optimise="-O2 -g1 -DNDEBUG"
optimise_address="-O1 -g1 -DNDEBUG"

elapsed() { echo "$(( $(date +%s) - $1 )) s"; }

run_thread() {
  local dir="${VARNEL_TSAN_DIR:-build-tsan}" t0
  t0=$(date +%s)
  echo "== ThreadSanitizer and the thread-safety analysis ($dir, Clang)"
  CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimise" \
    -DVARNEL_SANITIZE=thread -DVARNEL_THREAD_SAFETY=ON \
    -DVARNEL_BUILD_UI=OFF >/dev/null
  cmake --build "$dir" --parallel "$jobs" \
    --target engine_tests stress_tests bad_input_tests thread_stress_tests \
    protocol_thread_tests
  echo "   built in $(elapsed "$t0")"
  export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$supp/tsan.supp"
  local t
  for t in tests/engine_tests tests/stress/bad_input_tests tests/stress/stress_tests \
    tests/stress/thread_stress_tests tests/stress/protocol_thread_tests; do
    echo "-- $t"
    VARNEL_STRESS_SEEDS="$seeds" VARNEL_THREAD_STRESS_SEEDS="$thread_seeds" \
      "$dir/$t" --gtest_brief=1 ||
      { echo "ThreadSanitizer: $t failed" >&2; return 1; }
  done
  unset TSAN_OPTIONS
  echo "== ThreadSanitizer clean in $(elapsed "$t0")"
}

run_address() {
  local dir="${VARNEL_ASAN_DIR:-build-asan}" t0 ui=ON
  t0=$(date +%s)
  [ -f ui/CMakeLists.txt ] || ui=OFF
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer ($dir, UI $ui)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$optimise_address" \
    "-DVARNEL_SANITIZE=address;undefined" \
    "-DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all" \
    -DVARNEL_BUILD_UI="$ui" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  echo "   built in $(elapsed "$t0")"
  export ASAN_OPTIONS="halt_on_error=1 abort_on_error=1 detect_leaks=1 detect_stack_use_after_return=1 strict_init_order=1 check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$supp/ubsan.supp"
  export QT_QPA_PLATFORM=offscreen
  VARNEL_STRESS_SEEDS="$seeds" VARNEL_THREAD_STRESS_SEEDS="$thread_seeds" \
    ctest --test-dir "$dir" --output-on-failure \
    --timeout 900 -j "$jobs" -LE model \
    || { echo "AddressSanitizer/UndefinedBehaviorSanitizer: failures" >&2; return 1; }
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer clean in $(elapsed "$t0")"
}

case "$what" in
  thread) run_thread ;;
  address) run_address ;;
  all) run_thread && run_address ;;
  *) echo "usage: $0 [thread|address|all]" >&2; exit 2 ;;
esac
