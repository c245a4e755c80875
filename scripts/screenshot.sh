#!/usr/bin/env bash
# Builds Varnel and renders the main window headless (Qt's offscreen
# platform) into docs/main-window.png, as it opens, and
# docs/main-window-running.png, 20 simulated seconds into a run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
mkdir -p docs
QT_QPA_PLATFORM=offscreen "${VARNEL_BUILD_DIR:-build}/ui/varnel_screenshot" \
  docs/main-window.png docs/main-window-running.png
