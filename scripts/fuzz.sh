#!/usr/bin/env bash
# Builds the libFuzzer drivers (tests/fuzz) with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz (or $VARNEL_FUZZ_DIR) and runs
# each for the given time, seeded with files the program writes itself
# (run files, the presets' protocols, report lines in code page 936). The
# corpus each run grows is kept in the build directory for the next run.
# Prints, per driver, the inputs executed and the coverage reached; exits
# non-zero on the first crash, sanitizer report, leak or hung input, whose
# input is left as crash-*, leak-* or timeout-* in the build directory.
#
#   scripts/fuzz.sh [seconds per driver] [driver...]   (default: 60, all)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
seconds="${1:-60}"
shift || true
drivers=("$@")
[ ${#drivers[@]} -gt 0 ] || drivers=(run_file line_reader text_decoding protocol)
dir="${VARNEL_FUZZ_DIR:-build-fuzz}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

scripts/deps.sh
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DVARNEL_FUZZ=ON -DVARNEL_BUILD_UI=OFF >/dev/null
targets=(fuzz_seeds)
for d in "${drivers[@]}"; do targets+=("${d}_fuzzer"); done
cmake --build "$dir" --parallel "${VARNEL_JOBS:-2}" --target "${targets[@]}"

seeds="$dir/seeds"
rm -rf "$seeds"
# The line reader's driver writes its input to a file for every run.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR="${TMPDIR:-/dev/shm}"
# libFuzzer's memory limit counts what AddressSanitizer keeps in quarantine.
export ASAN_OPTIONS="quarantine_size_mb=16 detect_leaks=1 abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
"$dir/tests/fuzz/fuzz_seeds" "$seeds"
cp "$root/tests/data/expected_report.txt" "$seeds/lines/"

seed_of() {
  case "$1" in
    run_file) echo "$seeds/run_file" ;;
    protocol) echo "$seeds/protocol" ;;
    *) echo "$seeds/lines" ;;
  esac
}
max_len_of() {
  case "$1" in
    run_file) echo 16384 ;;
    line_reader) echo 2048 ;;
    *) echo 2048 ;;
  esac
}

status=0
for d in "${drivers[@]}"; do
  corpus="$dir/corpus/$d"
  mkdir -p "$corpus"
  log="$dir/$d.log"
  echo "== $d: $seconds s"
  if ! (cd "$dir" && "$dir/tests/fuzz/${d}_fuzzer" "$corpus" "$(seed_of "$d")" \
      -max_total_time="$seconds" -max_len="$(max_len_of "$d")" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 >"$log" 2>&1); then
    status=1
    echo "fuzz: $d failed" >&2
    grep -E "ERROR|SUMMARY|==[0-9]+==|^run file|^line reader|^protocol|decod" \
      "$log" | head -30 >&2 || tail -40 "$log" >&2
    continue
  fi
  # "#123456 DONE cov: 812 ft: 2345 corp: 120/9Kb ..." and the final stats.
  done_line="$(grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  cov="$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')"
  ft="$(echo "$done_line" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')"
  corp="$(echo "$done_line" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')"
  echo "   $d: ${runs:-?} executions, coverage ${cov:-?} edges," \
    "${ft:-?} features, corpus ${corp:-?} inputs"
done
exit "$status"
