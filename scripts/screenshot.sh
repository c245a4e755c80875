#!/usr/bin/env bash
# Builds Varnel and renders the main window headless (Qt's offscreen
# platform) into docs/main-window.png, as it opens, and
# docs/main-window-running.png, 20 simulated seconds into a run; and the
# inspector "线程观察" into docs/inspector-threads.png and
# docs/inspector-timeline.png (a default run, 30 simulated seconds in) and
# docs/inspector-stalled.png (a run without Get threads, stalled) and
# docs/inspector-simulated.png (the simulated clock, after single steps);
# and the main window at the display scale 200 % into
# docs/main-window-200.png; and the main window in English, 20 simulated
# seconds into a run, into docs/main-window-english.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh -DVARNEL_BUILD_SCREENSHOTS=ON
mkdir -p docs
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_screenshot" \
  docs/main-window.png docs/main-window-running.png
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_inspector_screenshot" \
  docs/inspector-threads.png docs/inspector-timeline.png \
  docs/inspector-stalled.png docs/inspector-simulated.png
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_scaled_screenshot" \
  200 docs/main-window-200.png
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_english_screenshot" \
  docs/main-window-english.png

# On a real X server: Xvfb, the xcb platform and a window manager that
# draws the frames.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  QT_QPA_PLATFORM=xcb "$1" docs/windows
  status=$?
  kill "$wm"
  exit "$status"
' _ "${VARNEL_BUILD_DIR:-build}/scripts/screenshots/varnel_window_screenshots"
