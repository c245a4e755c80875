#!/usr/bin/env bash
# Model-checks the transfer protocol (pipeline.pml) with spin.
#
#   tests/model/check.sh [work-dir]
#
# For configurations in which every stage has a thread and every buffer a
# place: no deadlock (no invalid end state), no assertion failure (every place
# counted exactly once; a list holds `count` entries while its lock is free;
# a taken unit always finds an entry; no give-back beyond the maximum) and no
# cycle in which nothing is consumed. For configurations with a stage of no
# thread, or a buffer of no place: the stall that spin must find, with the
# state it ends in. Fails on any unexpected result.
#
# VARNEL_MODEL_FULL=1 adds two threads in every stage (about 14 million
# states, some minutes and 1 GB).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
cd "$work"
cp "$here/pipeline.pml" .
command -v spin >/dev/null || { echo "spin is not installed (apt-get install spin)" >&2; exit 1; }

failures=0
start=$(date +%s)

# build <defines...>: generates and compiles the verifier for a configuration.
build() {
  local mode="$1"; shift
  rm -f pan pan.* ./*.trail
  spin -a "$@" pipeline.pml >/dev/null
  gcc -O2 -w "$mode" -DCOLLAPSE -o pan pan.c
}

# expect_clean <what> <defines...>: exhaustive search, no error allowed.
expect_clean() {
  local what="$1"; shift
  build -DSAFETY "$@"
  local out
  out="$(./pan -m2000000 2>&1)"
  report "$what" "$out" 0
}

# expect_progress <what> <defines...>: no cycle without a Get consuming.
expect_progress() {
  local what="$1"; shift
  build -DNP "$@"
  local out
  out="$(./pan -l -m2000000 2>&1)"
  report "$what" "$out" 0
}

# expect_stall <what> <defines...>: spin must find every worker blocked.
expect_stall() {
  local what="$1"; shift
  build -DSAFETY "$@"
  local out
  out="$(./pan -m2000000 2>&1)"
  if grep -q "invalid end state" <<<"$out" && ls ./*.trail >/dev/null 2>&1; then
    printf '  %-58s stalls, as it must; it ends with\n' "$what"
    spin "$@" -t -g pipeline.pml 2>/dev/null |
      awk '/^\t\t(entries|count)\[/ { v[$1] = $3 }
           END { printf "      entries"; for (b = 0; b < 4; b++) printf " %s", v["entries[" b "]"];
                 printf ", counts"; for (b = 0; b < 4; b++) printf " %s", v["count[" b "]"]; print "" }'
  else
    printf '  %-58s FAILED: no stall found\n%s\n' "$what" "$out"
    failures=$((failures + 1))
  fi
}

report() {
  local what="$1" out="$2"
  local errors states
  errors="$(sed -n 's/.*errors: \([0-9]*\).*/\1/p' <<<"$out")"
  states="$(sed -n 's/^ *\([0-9][0-9e+.]*\) states, stored.*/\1/p' <<<"$out")"
  if [ "$errors" = "0" ] && ! grep -q "max search depth too small" <<<"$out"; then
    printf '  %-58s ok (%s states)\n' "$what" "$states"
  else
    printf '  %-58s FAILED\n%s\n' "$what" "$out"
    failures=$((failures + 1))
  fi
}

echo "Every stage manned, every buffer with a place: no deadlock, places counted once"
expect_clean "one thread per stage, capacities 1, one pause"
expect_clean "one thread per stage, capacities 1, two pauses" -DPAUSES=2
expect_clean "one thread per stage, capacities 2" -DCAP1=2 -DCAP2=2 -DCAP3=2 -DCAP4=2
expect_clean "two Put and two Get threads, Buffer4 of 2" -DNPUT=2 -DNGET=2 -DCAP4=2
expect_clean "two Move1 and two Move3 threads" -DNM1=2 -DNM3=2
expect_clean "capacities 1, 2, 1, 2, two Move2 threads" -DCAP2=2 -DCAP4=2 -DNM2=2
if [ "${VARNEL_MODEL_FULL:-0}" = "1" ]; then
  expect_clean "two threads in every stage" \
    -DNPUT=2 -DNM1=2 -DNM2=2 -DNM3=2 -DNM4=2 -DNGET=2 -DPAUSES=0
fi

echo "Every stage manned: items keep being consumed (no cycle without Get)"
expect_progress "one thread per stage, capacities 1, one pause"
expect_progress "two Move1 and two Move3 threads" -DNM1=2 -DNM3=2

echo "A stage without a thread, or a buffer without a place: the pipeline stalls"
expect_stall "no Get thread" -DNGET=0
expect_stall "no Put thread" -DNPUT=0
expect_stall "no Move1 and no Move2 thread" -DNM1=0 -DNM2=0
expect_stall "no Move3 and no Move4 thread" -DNM3=0 -DNM4=0
expect_stall "Buffer4 of capacity 0" -DCAP4=0

echo "model check: $failures failure(s), $(( $(date +%s) - start )) s"
[ "$failures" -eq 0 ]
