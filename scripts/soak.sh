#!/usr/bin/env bash
# The long stress: thousands of seeds of the seeded stress test, spread over
# parallel processes, then the figures; then every fuzz driver for ten
# minutes (scripts/fuzz.sh; VARNEL_SOAK_FUZZ_SECONDS, 0 for none).
#
#   scripts/soak.sh [seeds] [first-seed]     (default: 20000 seeds from 1)
#
# Builds stress_tests into build-stress (or $VARNEL_SOAK_DIR) and runs it in
# $VARNEL_JOBS processes (default 2). A failing seed is printed with its
# replay command; the exit status is non-zero if any seed failed.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-20000}"
first="${2:-1}"
dir="${VARNEL_SOAK_DIR:-build-stress}"
jobs="${VARNEL_JOBS:-2}"

cmake -S . -B "$dir" -G Ninja -DVARNEL_BUILD_UI=OFF >/dev/null
cmake --build "$dir" --parallel "$jobs" --target stress_tests

logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
summary="$logs/summary"
: >"$summary"
start=$(date +%s)
pids=()
for ((j = 0; j < jobs; j++)); do
  GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$j" \
    VARNEL_STRESS_SEEDS="$seeds" VARNEL_STRESS_FIRST_SEED="$first" \
    VARNEL_STRESS_SUMMARY="$summary" \
    "$dir/tests/stress/stress_tests" --gtest_filter='Shards/*' \
    >"$logs/run.$j" 2>&1 &
  pids+=("$!")
done
crashed=0
for ((j = 0; j < jobs; j++)); do
  wait "${pids[$j]}" || true
  # A process that died without its figures (a crash or the hang watchdog).
  if ! grep -q "PASSED\|FAILED" "$logs/run.$j"; then
    crashed=$((crashed + 1))
    echo "process $j ended abnormally:" >&2
    tail -20 "$logs/run.$j" >&2
  fi
done
wall=$(($(date +%s) - start))

grep -h "^seed [0-9]*:" "$logs"/run.* | sed 's/^/failed: /' || true
grep -h "replay:" "$logs"/run.* | sort -u | sed 's/^ */  /' || true

soak_status=0
awk -v wall="$wall" -v first="$first" -v crashed="$crashed" '
  {
    for (i = 1; i <= NF; i++) {
      if ($i == "seeds") seeds += $(i + 1)
      if ($i == "commands") commands += $(i + 1)
      if ($i == "checks") checks += $(i + 1)
      if ($i == "failures") failures += $(i + 1)
      if ($i == "simulated") simulated += $(i + 1)
      if ($i == "steps") steps += $(i + 1)
    }
  }
  END {
    printf "soak: seeds %d (from %d), commands issued %d, invariant checks %d, failures %d",
           seeds, first, commands, checks, failures
    if (crashed) printf ", processes died %d", crashed
    printf "\n      simulated time %.1f h, scheduling steps %d, wall time %d s\n",
           simulated / 3600, steps, wall
    exit (failures > 0 || crashed > 0)
  }' "$summary" || soak_status=1

fuzz_seconds="${VARNEL_SOAK_FUZZ_SECONDS:-600}"
if [ "$fuzz_seconds" -gt 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds" || soak_status=1
fi
exit "$soak_status"
