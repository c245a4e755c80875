#!/usr/bin/env bash
# The Windows step of CI: the cross toolchain (cached per machine), the
# Windows build of the program and its tests, every test under Wine, then
# the installer built, installed, started and uninstalled under Wine.
# Never waits for good: every test and every program has a time limit.
#
#   scripts/windows/ci.sh      (VARNEL_JOBS: parallel jobs, default 2)
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs="${VARNEL_JOBS:-2}"
start=$(date +%s)
stamp() { echo "windows: $* ($(( $(date +%s) - start )) s)"; }

prefix="$(VARNEL_WINDOWS_JOBS="${VARNEL_WINDOWS_JOBS:-$jobs}" scripts/windows/toolchain.sh)"
stamp "toolchain ready: $prefix"
export VARNEL_WINDOWS_PREFIX="$prefix"
build="${VARNEL_WINDOWS_BUILD_DIR:-build-windows}"
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --parallel "$jobs"
stamp "built"
scripts/windows/test.sh "$build"
stamp "tests passed under Wine"
installer="$(VARNEL_WINDOWS_PACKAGE_DIR="$build-release" VARNEL_JOBS="$jobs" scripts/windows/package.sh installer)"
VARNEL_WINDOWS_PACKAGE_DIR="$build-release" VARNEL_JOBS="$jobs" scripts/windows/package.sh zip >/dev/null
scripts/windows/install_check.sh "$installer" "$build/installed-program.png"
stamp "installer checked"
