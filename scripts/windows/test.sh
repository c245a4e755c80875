#!/usr/bin/env bash
# Runs the Windows build's tests under Wine through ctest, two at a time,
# each with its time limit, on one wineserver kept up for the whole run.
#
#   scripts/windows/test.sh [BUILD_DIR]     (default build-windows)
#
# The tests that cannot pass under Wine are left out by name, each with its
# reason, in scripts/windows/wine-exclusions.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-windows}"
export VARNEL_WINEPREFIX="${VARNEL_WINEPREFIX:-$(pwd)/$build/wine}"
# A first program makes the prefix, outside any test's time limit.
VARNEL_WINE_TIMEOUT=300 scripts/windows/wine-run.sh cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
exclude="$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' scripts/windows/wine-exclusions.txt |
  grep -v '^$' | paste -sd '|')"
status=0
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "${VARNEL_TEST_JOBS:-2}" \
  ${exclude:+-E "$exclude"} || status=$?
WINEPREFIX="$VARNEL_WINEPREFIX" timeout 30 wineserver -k 2>/dev/null || true
exit "$status"
