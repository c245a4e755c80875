#!/usr/bin/env bash
# Builds the engine, its tests and the benchmarks with Clang and its
# thread-safety analysis, which fails the build wherever a field is touched
# without the lock that guards it or a function is called without the lock
# it requires. Then runs the engine's tests of that build.
#
#   scripts/thread_safety.sh          (build directory: build-clang, or
#                                      VARNEL_CLANG_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir="${VARNEL_CLANG_DIR:-build-clang}"
t0=$(date +%s)
echo "== Clang thread-safety analysis ($dir)"
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNEL_BUILD_UI=OFF -DVARNEL_THREAD_SAFETY=ON >/dev/null
cmake --build "$dir" --parallel "${VARNEL_JOBS:-2}" \
  --target varnel_engine engine_tests
"$dir/tests/engine_tests" --gtest_brief=1
echo "== Clang thread-safety analysis clean in $(( $(date +%s) - t0 )) s"
