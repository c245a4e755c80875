#!/usr/bin/env bash
# Builds the Debian package of Varnel: installs what is missing, configures a
# Release build into ./build-package (or $VARNEL_PACKAGE_DIR) with Debian's
# hardening flags, builds the program and what it installs, runs
# `cpack -G DEB` and puts the package into ./out. Prints the package's path
# as its last line. A few minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/deps.sh
# What packaging needs besides the build: dpkg-shlibdeps (dpkg-dev) works
# out the library dependencies; gzip compresses the manual page and the
# changelog.
packages=(dpkg-dev gzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

dir="${VARNEL_PACKAGE_DIR:-build-package}"
t0=$(date +%s)
# Debian's compiler and linker flags (stack protector, fortify, relro,
# bind-now), without debug information: the package's program is stripped.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
export DEB_CXXFLAGS_MAINT_STRIP="-g"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# Installing builds only what is packaged (not the tests and benchmarks).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$dir" --parallel "${VARNEL_JOBS:-2}" \
  --target varnel varnel_man varnel_package_docs
echo "built in $(( $(date +%s) - t0 )) s"

rm -f "$dir"/varnel_*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
debs=("$dir"/varnel_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no package" >&2; exit 1; }
mkdir -p out
rm -f out/varnel_*.deb
cp "${debs[0]}" out/
echo "packaged in $(( $(date +%s) - t0 )) s"
echo "$root/out/$(basename "${debs[0]}")"
