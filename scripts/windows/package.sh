#!/usr/bin/env bash
# Builds the Windows program (Release) and packs it for Windows users:
#
#   scripts/windows/package.sh installer   dist/varnel-<version>-setup.exe
#   scripts/windows/package.sh zip         dist/varnel-<version>-windows-x64.zip
#
# The installer installs for the user alone (no administrator), with a
# Start-menu entry and an uninstaller; the zip runs where it is unpacked.
# The build is in build-windows-release (or $VARNEL_WINDOWS_PACKAGE_DIR);
# the Windows Qt comes from scripts/windows/toolchain.sh, built on first use.
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:-}"
case "$what" in installer|zip) ;; *) echo "usage: $0 installer|zip" >&2; exit 2 ;; esac

prefix="$(scripts/windows/toolchain.sh)"
build="${VARNEL_WINDOWS_PACKAGE_DIR:-build-windows-release}"
VARNEL_WINDOWS_PREFIX="$prefix" cmake --preset windows -B "$build" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target varnel --parallel "${VARNEL_JOBS:-$(nproc)}"

version="$(sed -n 's/^project(Varnel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
stage="$build/stage/Varnel"
rm -rf "$build/stage"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations"
bin="$build/bin"
cp "$bin/varnel.exe" "$stage/"
for dll in Qt6Core Qt6Gui Qt6Widgets libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
  cp -L "$bin/$dll.dll" "$stage/"
done
cp -L "$bin/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp -L "$bin/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
cp -L "$bin"/translations/*.qm "$stage/translations/"
cp "$build/resources/windows/varnel.ico" "$stage/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=plugins\r\nTranslations=translations\r\n' > "$stage/qt.conf"
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
mkdir -p dist

if [ "$what" = zip ]; then
  out="dist/varnel-$version-windows-x64.zip"
  rm -f "$out"
  (cd "$build/stage" && zip -qr -X "$OLDPWD/$out" Varnel)
else
  # The uninstaller removes exactly the files installed, listed here.
  (cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g' |
     sed 's|^|  Delete "$INSTDIR\\|; s|$|"|') > "$stage.files.nsh"
  (cd "$stage" && find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g' |
     sed 's|^|  RMDir "$INSTDIR\\|; s|$|"|') >> "$stage.files.nsh"
  out="dist/varnel-$version-setup.exe"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$(pwd)/$stage" \
    -DOUTFILE="$(pwd)/$out" resources/windows/installer.nsi >&2
fi
echo "$out"
