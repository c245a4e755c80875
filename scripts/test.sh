#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (UI tests run
# headless on Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${VARNEL_BUILD_DIR:-build}" --output-on-failure --timeout 300 -j2
