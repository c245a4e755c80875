#!/usr/bin/env bash
# Installs the Debian packages Varnel needs to build, test and run, skipping
# those already present (quick when everything is there). Debian 12 or later.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang                     # checks the lock annotations (-Wthread-safety)
  libclang-rt-dev           # Clang's sanitizer and libFuzzer runtimes
  libgtest-dev libgmock-dev
  qt6-base-dev libgl-dev
  qt6-translations-l10n     # Qt's own texts (buttons, save dialog) in Chinese
  qt6-tools-dev qt6-l10n-tools  # lrelease: the English catalog at build time
  fonts-wqy-microhei        # Chinese glyphs for every label and dialog
  xvfb xauth                # headless display for screenshots
  at-spi2-core dbus python3-pyatspi  # reading the program as a screen reader
  openbox                   # window frames in the screenshots of every window
  libxtst-dev               # the benchmarks' mouse on the X server
  spin                      # model checker for the transfer protocol
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "run as root or install sudo: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
