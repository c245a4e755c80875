#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the test runner's
# emulator (CMAKE_CROSSCOMPILING_EMULATOR) and the scripts' way to start the
# program here.
#
#   scripts/windows/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# The Wine prefix is VARNEL_WINEPREFIX (default: a folder beside the build
# tree's bin, made on first use). One wineserver stays up for a minute after
# the last program, so a test run does not start a new one per test.
# VARNEL_WINE_TIMEOUT (seconds, default 900) bounds any one program, so a
# program hung at exit never holds the caller up for good.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
program="$1"; shift

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64="$(command -v wine64 || command -v wine)"

if [ -z "${VARNEL_WINEPREFIX:-}" ]; then
  dir="$(cd "$(dirname "$program")" && pwd)"
  # The build tree's top: the folder holding CMakeCache.txt above the program.
  top="$dir"
  while [ "$top" != / ] && [ ! -f "$top/CMakeCache.txt" ]; do top="$(dirname "$top")"; done
  [ "$top" = / ] && top="$dir"
  VARNEL_WINEPREFIX="$top/wine"
fi
export WINEPREFIX="$VARNEL_WINEPREFIX"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: a new prefix would otherwise ask to download them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=;winemenubuilder.exe=}"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 8
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      timeout -k 10 300 "$wine64" wineboot --init </dev/null >/dev/null 2>&1 || true
      timeout -k 10 120 wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
  ) 8>"$WINEPREFIX.lock"
fi
# Persistent for 60 s after the last client; its output never reaches the
# caller's pipes (a test runner would otherwise wait for them to close).
wineserver -p60 </dev/null >/dev/null 2>&1 || true

exec timeout -k 10 "${VARNEL_WINE_TIMEOUT:-900}" "$wine64" "$program" "$@"
