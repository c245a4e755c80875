#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: the desktop
# entry (desktop-file-validate), the AppStream metainfo (appstreamcli
# validate) and the whole package (lintian, failing on any error or
# warning); then installs it with apt-get, checks the installed program
# (--version and --help without a display, its window under Xvfb), removes
# and purges it, and checks that no file of the package is left and nothing
# else under /usr, /etc, /opt or dpkg's records has appeared or gone.
# Needs root (or sudo); a varnel package already installed is purged first.
set -euo pipefail
cd "$(dirname "$0")/.."
t0=$(date +%s)
elapsed() { echo "$(( $(date +%s) - t0 )) s"; }
fail() { echo "package check: $*" >&2; exit 1; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "run as root or install sudo"
  sudo="sudo"
fi
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

packages=(
  lintian desktop-file-utils appstream   # the validators
  xvfb xauth xdotool                      # the installed program's window
  man-db                                  # the manual page (lintian reads it)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== building the package"
scripts/package.sh | tee "$work/package.log"
deb="$(tail -n 1 "$work/package.log")"
[ -f "$deb" ] || fail "no package at '$deb'"
echo "   $deb ($(elapsed))"

echo "== validators"
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/varnel.desktop" \
  || fail "desktop-file-validate"
echo "   desktop-file-validate: passed"
metainfo=("$work"/tree/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"
# Errors and warnings fail; informational tags are shown.
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 \
  || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian (status $lintian_status)"
echo "   lintian: no error or warning ($(elapsed))"

# Everything under these before the package comes and after it has gone.
# The caches the icon and desktop-entry triggers rebuild are the system's,
# not the package's: they may appear on a machine that had none.
snapshot() {
  find /usr /etc /opt /var/lib/dpkg/info -xdev -print 2>/dev/null \
    | grep -v -x -e '/usr/share/icons/hicolor/icon-theme.cache' \
        -e '/usr/share/applications/mimeinfo.cache' \
    | LC_ALL=C sort
}

if dpkg-query -W -f='${Status}' varnel 2>/dev/null | grep -q "installed\|config-files"; then
  echo "== purging the varnel package already there"
  apt_get purge -y -qq varnel >/dev/null
fi
snapshot >"$work/before"

echo "== installing"
apt_get install -y -qq "$deb" >"$work/apt.log" 2>&1 \
  || { cat "$work/apt.log" >&2; fail "apt-get install"; }
dpkg-query -W -f='${Status} ${Version}\n' varnel
dpkg -L varnel >"$work/files"
files=()
while IFS= read -r f; do
  [ -d "$f" ] || files+=("$f")
done <"$work/files"
echo "   ${#files[@]} files:"
printf '     %s\n' "${files[@]}"
for f in /usr/bin/varnel /usr/share/applications/varnel.desktop \
  /usr/share/metainfo/io.github.varnel.Varnel.metainfo.xml \
  /usr/share/man/man1/varnel.1.gz /usr/share/doc/varnel/copyright \
  /usr/share/icons/hicolor/scalable/apps/varnel.svg; do
  [ -f "$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 256; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/varnel.png" ] \
    || fail "not installed: icon ${size}x${size}"
done

echo "== the installed program"
version="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/varnel --version)" \
  || fail "varnel --version"
[ "$version" = "Varnel $(dpkg-query -W -f='${Version}' varnel)" ] \
  || fail "varnel --version printed '$version'"
echo "   --version: $version"
help="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/varnel --help)" \
  || fail "varnel --help"
[ "${help%%$'\n'*}" = "用法：varnel [选项]" ] || fail "varnel --help printed '$help'"
echo "   --help: the usage"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/varnel --bogus \
  2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "varnel --bogus ended with $status"
echo "   --bogus: refused with status 2"

# Under a virtual X display: start it, wait (at most 30 s) for its visible
# window "Varnel", end it.
cat >"$work/window.sh" <<'SH'
#!/usr/bin/env bash
/usr/bin/varnel >"$1" 2>&1 &
pid=$!
for _ in $(seq 150); do
  if xdotool search --onlyvisible --name '^Varnel$' >/dev/null 2>&1; then
    echo "   window shown"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    exit 0
  fi
  kill -0 "$pid" 2>/dev/null || { echo "   varnel ended without a window" >&2; exit 1; }
  sleep 0.2
done
echo "   no window within 30 s" >&2
kill "$pid"
exit 1
SH
chmod +x "$work/window.sh"
w0=$(date +%s%N)
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a "$work/window.sh" "$work/varnel.log" \
  || { cat "$work/varnel.log" >&2; fail "the installed program showed no window"; }
echo "   window after $(( ($(date +%s%N) - w0) / 1000000 )) ms (with Xvfb's start)"

echo "== removing"
apt_get remove -y -qq varnel >/dev/null
left=()
for f in "${files[@]}"; do
  [ -e "$f" ] && left+=("$f")
done
[ ${#left[@]} -eq 0 ] || fail "left after remove: ${left[*]}"
echo "   none of the ${#files[@]} files left"
# Without conffiles the package is gone with its removal (dpkg no longer
# knows it, so apt-get cannot name it); purge whatever dpkg still records.
state="$(dpkg-query -W -f='${Status}' varnel 2>/dev/null || true)"
echo "   dpkg after remove: ${state:-no record}"
if [ -n "$state" ] && [ "$state" != "unknown ok not-installed" ]; then
  apt_get purge -y -qq varnel >/dev/null
fi
$sudo dpkg --purge varnel >/dev/null 2>&1
state="$(dpkg-query -W -f='${Status}' varnel 2>/dev/null || true)"
case "$state" in
  "" | "unknown ok not-installed" | "purge ok not-installed") ;;
  *) fail "dpkg still records varnel after purging: $state" ;;
esac
ls /var/lib/dpkg/info/varnel.* >/dev/null 2>&1 && fail "dpkg's records of varnel are left"
snapshot >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/diff"; then
  cat "$work/diff" >&2
  fail "the file system differs from before the install"
fi
echo "   purged; /usr, /etc, /opt and dpkg's records as before"
echo "== package check passed in $(elapsed)"
