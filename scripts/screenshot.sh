#!/usr/bin/env bash
# Builds Varnel and renders the main window headless (Qt's offscreen
# platform) into docs/main-window.png, as it opens, and
# docs/main-window-running.png, 20 simulated seconds into a run; and the
# inspector "线程观察" into docs/inspector-threads.png and
# docs/inspector-timeline.png (a default run, 30 simulated seconds in) and
# docs/inspector-stalled.png (a run without Get threads, stalled) and
# docs/inspector-simulated.png (the simulated clock, after single steps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
mkdir -p docs
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_screenshot" \
  docs/main-window.png docs/main-window-running.png
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_inspector_screenshot" \
  docs/inspector-threads.png docs/inspector-timeline.png \
  docs/inspector-stalled.png docs/inspector-simulated.png
