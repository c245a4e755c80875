#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (into
# ./build-bench, or $VARNEL_BENCH_DIR) and runs them. Every figure is printed
# as one line, "name: value (goal)"; the exit status is 1 if a goal is
# missed. About five minutes; arguments go to varnel_bench:
#   --quick            about a minute, coarser figures
#   --soak-minutes=10  the full memory soak (default 1 minute)
#   --only=NAMES       some of: throughput, overhead, view, command,
#                      inspector, fastforward, cost, startup
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir="${VARNEL_BENCH_DIR:-build-bench}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target varnel_bench
exec "$dir/bench/varnel_bench" "$@"
