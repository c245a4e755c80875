#!/usr/bin/env bash
# Starts the program with its accessibility bridge on, inside a private
# D-Bus session (where the accessibility bus is started on demand) on a
# virtual X server, and runs atspi_check.py against it.
# Usage: atspi_test.sh PATH/TO/varnel
set -euo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${VARNEL_ATSPI_INNER:-}" ]; then
  export VARNEL_ATSPI_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- "$0" "$program"
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
export XDG_RUNTIME_DIR="$(mktemp -d)"
# Settings the program remembers go to a throwaway home.
export HOME="$XDG_RUNTIME_DIR" XDG_CONFIG_HOME="$XDG_RUNTIME_DIR/config"
"$program" &
pid=$!
status=0
/usr/bin/python3 "$here/atspi_check.py" || status=$?
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
exit "$status"
