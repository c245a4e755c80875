#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (into
# ./build-bench, or $VARNEL_BENCH_DIR) and runs them on a real X server
# (the display in $DISPLAY, or a virtual one started here with Xvfb). Every
# figure is printed as one line, "name: value (goal) [load L]"; the exit
# status is 1 if a goal is missed, and a loaded machine is warned about.
# About six minutes once built; arguments go to varnel_bench:
#   --quick            about two minutes, coarser figures
#   --soak-minutes=10  the full memory soak (default 1 minute)
#   --only=NAMES       some of: throughput, overhead, check, view, command,
#                      inspector, fastforward, longitem, actions, cost,
#                      startup
#   --busy-threads=N   two for the figures of a machine busy with other work
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir="${VARNEL_BENCH_DIR:-build-bench}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target varnel_bench
if [ -n "${DISPLAY:-}" ]; then
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}" exec "$dir/bench/varnel_bench" "$@"
fi
# A virtual X server with a window manager, which the drag of the window
# by its title bar needs.
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  kill "$wm"
  exit "$status"
' _ "$dir/bench/varnel_bench" "$@"
