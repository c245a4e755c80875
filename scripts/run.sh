#!/usr/bin/env bash
# Installs what is missing, builds and starts Varnel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window
cannot open here. On a desktop, run this command in a terminal of the desktop
session. On a headless machine, run it under a virtual display:

    xvfb-run -a scripts/run.sh

MSG
  exit 1
fi
exec build/ui/varnel "$@"
