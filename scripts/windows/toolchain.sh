#!/usr/bin/env bash
# Prepares everything a Windows build of Varnel needs on this Debian machine:
# the MinGW-w64 cross compilers, Wine to run the tests, NSIS for the
# installer, and Qt's base module plus GoogleTest cross-built for Windows.
#
# The Windows Qt is built from Debian's own qtbase source, of the same
# version as the host's Qt tools it uses (moc, rcc, uic), with the options in
# cmake/windows/qt-configure-options.txt. It is built once per machine into a
# cache folder named for the Qt version and a hash of everything that goes
# into it; later runs find it there at once.
#
#   scripts/windows/toolchain.sh            install, build if needed, print the prefix
#   scripts/windows/toolchain.sh --prefix   print the prefix it would use, build nothing
#
# VARNEL_WINDOWS_CACHE chooses the folder that holds the cache (default
# /var/cache when writable, else $XDG_CACHE_HOME or ~/.cache);
# VARNEL_WINDOWS_JOBS the parallel jobs of the Qt build (default: processors).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
options_file="$root/cmake/windows/qt-configure-options.txt"
toolchain_file="$root/cmake/windows/mingw-w64-x86_64.cmake"

log() { printf 'toolchain: %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null; then sudo "$@"
  else log "run as root or install sudo to run: $*"; exit 1; fi
}

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64               # runs the Windows tests and the installer here
  nsis                      # the installer
  zip                       # the portable archive
  dpkg-dev                  # apt-get source
  cmake ninja-build xz-utils
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  googletest                # GoogleTest's source, built for Windows too
  fonts-wqy-microhei        # Chinese glyphs under Wine and offscreen
  xvfb xauth openbox x11-apps imagemagick  # a display and its photographs
)

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# Source entries mirror the machine's own binary ones: the same URIs, suites
# and components, only Types: deb-src. Nothing else is trusted or added.
src_list=/etc/apt/sources.list.d/varnel-deb-src.sources
derive_source_entries() {
  local out="" f line
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    # One stanza per blank-line-separated block; keep those of Types: deb.
    out+="$(awk '
      BEGIN { RS=""; FS="\n" }
      {
        keep = 0; text = ""
        for (i = 1; i <= NF; i++) {
          l = $i
          if (l ~ /^#/) continue
          if (l ~ /^Types:/) { if (l ~ /(^|[ \t])deb([ \t]|$)/) keep = 1; l = "Types: deb-src" }
          if (l ~ /^Enabled:[ \t]*no/) keep = 0
          text = text l "\n"
        }
        if (keep) printf "%s\n", text
      }' "$f")"$'\n\n'
  done
  if [ -f /etc/apt/sources.list ]; then
    while IFS= read -r line; do
      case "$line" in
        deb\ *) out+="# from sources.list"$'\n'
                out+="$(awk '{
                  i = 2; opts = ""
                  if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
                  printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i+1)
                  for (j = i + 2; j <= NF; j++) printf " %s", $j
                  if (opts ~ /signed-by=/) { match(opts, /signed-by=[^] ]*/); printf "\nSigned-By: %s", substr(opts, RSTART + 10, RLENGTH - 10) }
                  printf "\n"
                }' <<<"$line")"$'\n\n' ;;
      esac
    done < /etc/apt/sources.list
  fi
  printf '%s' "$out"
}

ensure_source_entries() {
  if apt-get source --print-uris "qt6-base=$qt_deb_version" >/dev/null 2>&1; then return 0; fi
  local entries
  entries="$(derive_source_entries)"
  [ -n "${entries//[[:space:]]/}" ] || { log "no binary apt sources to mirror"; exit 1; }
  log "adding source entries beside the machine's own ($src_list)"
  printf '# Source packages from the same places as the binary ones.\n%s' "$entries" |
    as_root tee "$src_list" >/dev/null
  as_root apt-get update -qq
}

qt_deb_version() { dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null; }

cache_parent() {
  if [ -n "${VARNEL_WINDOWS_CACHE:-}" ]; then echo "$VARNEL_WINDOWS_CACHE"
  elif [ -w /var/cache ]; then echo /var/cache
  else echo "${XDG_CACHE_HOME:-$HOME/.cache}"; fi
}

# Everything that decides the built files goes into the key: the options,
# the toolchain file, the recipe below, and the compilers' versions. Bump
# the recipe when a change to this script changes what it builds.
recipe=1
cache_key() {
  {
    cat "$options_file" "$toolchain_file"
    echo "recipe $recipe"
    x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -1
    dpkg-query -W -f='${Version}' googletest 2>/dev/null
  } | sha256sum | cut -c1-12
}

prefix_path() {
  local v; v="$(qt_deb_version)"; v="${v%%+*}"
  echo "$(cache_parent)/varnel-mingw-qt-${v:-unknown}-$(cache_key)"
}

if [ "${1:-}" = "--prefix" ]; then prefix_path; exit 0; fi

install_packages
qt_deb_version="$(qt_deb_version)"
prefix="$(prefix_path)"
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

ensure_source_entries
jobs="${VARNEL_WINDOWS_JOBS:-$(nproc)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/varnel-mingw-qt.XXXXXX")"
trap 'rm -rf "$work"' EXIT
staging="$prefix.partial"
rm -rf "$staging"
start=$(date +%s)

log "fetching Debian's qtbase $qt_deb_version source"
(cd "$work" && apt-get source -qq "qt6-base=$qt_deb_version" >&2)
qt_src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)"
[ -d "$qt_src" ] || { log "the qtbase source did not unpack"; exit 1; }

mapfile -t qt_options < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$options_file" | grep -v '^$')
log "configuring Qt for Windows (${#qt_options[@]} options, $jobs jobs)"
cmake -S "$qt_src" -B "$work/qt-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_INSTALL_PREFIX="$staging" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
  "${qt_options[@]}" >"$work/qt-configure.log" 2>&1 ||
  { tail -60 "$work/qt-configure.log" >&2; exit 1; }
log "building Qt"
cmake --build "$work/qt-build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 ||
  { grep -m20 -B2 -A8 'error' "$work/qt-build.log" >&2 || tail -60 "$work/qt-build.log" >&2; exit 1; }
cmake --install "$work/qt-build" >/dev/null

log "building GoogleTest for Windows"
cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_INSTALL_PREFIX="$staging" \
  -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF >"$work/gtest.log" 2>&1 ||
  { tail -40 "$work/gtest.log" >&2; exit 1; }
cmake --build "$work/gtest-build" --parallel "$jobs" >>"$work/gtest.log" 2>&1 ||
  { tail -40 "$work/gtest.log" >&2; exit 1; }
cmake --install "$work/gtest-build" >/dev/null

# The compiler's run-time libraries every program built here needs beside it.
mkdir -p "$staging/bin"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found="$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")"
  [ -f "$found" ] || found="$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32 -name "$dll" -path '*posix*' 2>/dev/null | head -1)"
  [ -f "$found" ] || found="$(find /usr/x86_64-w64-mingw32 -name "$dll" | head -1)"
  [ -f "$found" ] || { log "missing run-time library $dll"; exit 1; }
  cp "$found" "$staging/bin/"
done

secs=$(( $(date +%s) - start ))
printf 'qt %s\njobs %s\nseconds %s\n' "$qt_deb_version" "$jobs" "$secs" > "$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
log "built in ${secs}s with $jobs jobs: $prefix"
echo "$prefix"
