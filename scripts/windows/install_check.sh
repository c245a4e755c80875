#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, starts the installed
# program on a virtual display, photographs its window, uninstalls it and
# checks that nothing of it is left (files, Start-menu entry, uninstall key).
#
#   scripts/windows/install_check.sh dist/varnel-<version>-setup.exe [photo.png]
#
# Every step has a time limit; the exit status is 0 only when all passed.
set -euo pipefail
installer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
photo="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
export VARNEL_WINEPREFIX="${VARNEL_WINEPREFIX:-$(mktemp -d /tmp/varnel-install-wine.XXXXXX)}"
run() { VARNEL_WINE_TIMEOUT="$1" "$here/wine-run.sh" "${@:2}"; }
fail() { echo "install check: $*" >&2; exit 1; }

# A fresh prefix: where the installer must put the program for this user.
run 300 cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
user="$(ls "$VARNEL_WINEPREFIX/drive_c/users" | grep -vx Public | head -1)"
home="$VARNEL_WINEPREFIX/drive_c/users/$user"
dir="$home/AppData/Local/Programs/Varnel"
link="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Varnel.lnk"

run 300 "$installer" /S </dev/null >/dev/null 2>&1 || true
# The stub may report success without installing: look at what is there.
[ -f "$dir/varnel.exe" ] || fail "varnel.exe was not installed into $dir"
[ -f "$dir/uninstall.exe" ] || fail "no uninstaller in $dir"
[ -f "$link" ] || fail "no Start-menu entry"
echo "installed: $(find "$dir" -type f | wc -l) files in AppData/Local/Programs/Varnel"

# The installed program on a display with a window manager.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  VARNEL_WINE_TIMEOUT=60 "$1" "$2" </dev/null >/dev/null 2>&1 &
  program=$!
  shown=""
  for _ in $(seq 1 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q "生产者消费者\|Varnel\|varnel"; then shown=1; break; fi
    sleep 1
  done
  sleep 3
  [ -n "$3" ] && import -window root "$3"
  kill "$program" 2>/dev/null || true
  timeout 20 wineserver -k 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  [ -n "$shown" ]
' _ "$here/wine-run.sh" "$dir/varnel.exe" "$photo" || fail "the installed program showed no window"
echo "started: its window showed${photo:+ (photo: $photo)}"

run 300 "$dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
# The uninstaller copies itself away and finishes from there.
for _ in $(seq 1 30); do [ -e "$dir" ] || break; sleep 1; done
[ ! -e "$dir" ] || fail "left behind: $(find "$dir" | head -5 | tr '\n' ' ')"
[ ! -e "$link" ] || fail "the Start-menu entry is left"
if grep -q 'CurrentVersion\\\\Uninstall\\\\Varnel' "$VARNEL_WINEPREFIX/user.reg"; then
  fail "the uninstall entry is left in the registry"
fi
echo "uninstalled: nothing left"
timeout 20 env WINEPREFIX="$VARNEL_WINEPREFIX" wineserver -k 2>/dev/null || true
