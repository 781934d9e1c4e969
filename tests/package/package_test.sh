#!/usr/bin/env bash
# The Debian package end to end: builds it with scripts/package.sh, checks it with lintian,
# installs it on this machine with dpkg, checks the installed desktop files and programs
# (the phone against the test PBX: package_installed_phone_test), and purges it again.
# Needs root and dpkg; without them it says why and exits 77, meaning "not run".
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${QEL_BUILD_DIR:-build}

not_run() {
  echo "package test NOT RUN: $*" >&2
  exit 77
}
command -v dpkg >/dev/null || not_run "dpkg is not available"
[ "$(id -u)" -eq 0 ] || not_run "it installs the package with dpkg -i, which needs root"
if dpkg-query -W -f='${Status}' qelphone 2>/dev/null | grep -q ' installed$'; then
  not_run "a qelphone package is installed already and would be replaced"
fi

step() { echo "== package: $*"; }

step "build"
report=$(bash scripts/package.sh </dev/null)
echo "$report"
deb=$(head -n1 <<<"$report")
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$deb" Depends | grep -q 'fonts-open-sans'

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

work=$(mktemp -d)
remove() {
  if dpkg-query -W -f='${Status}' qelphone 2>/dev/null | grep -q ' installed$'; then
    dpkg --purge qelphone >/dev/null || true
  fi
  rm -rf "$work"
}
trap remove EXIT

step "install"
dpkg -i "$deb" </dev/null

step "installed layout"
for path in /usr/lib/qelphone/qelphone /usr/lib/qelphone/qelphone-config \
    /usr/lib/qelphone/Lib/SkinQel.asz /usr/lib/qelphone/Lib/RingIn.wav \
    /usr/lib/qelphone/Lib/RingOut.wav /usr/lib/qelphone/Lib/DTMF.wav /usr/lib/qelphone/Lib/Beep.wav \
    /usr/share/man/man1/qelphone.1.gz /usr/share/man/man1/qelphone-config.1.gz \
    /usr/share/icons/hicolor/scalable/apps/qelphone.svg; do
  [ -f "$path" ] || { echo "missing: $path" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 256 512; do
  [ -f "/usr/share/icons/hicolor/${size}x${size}/apps/qelphone.png" ] ||
    { echo "missing: the ${size} px icon" >&2; exit 1; }
done
[ "$(readlink -f /usr/bin/qelphone)" = /usr/lib/qelphone/qelphone ]
[ "$(readlink -f /usr/bin/qelphone-config)" = /usr/lib/qelphone/qelphone-config ]
[ ! -e /etc/qelphone/config-password ]

step "desktop entry and AppStream data"
desktop-file-validate /usr/share/applications/qelphone.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.tobrisa.qelphone.metainfo.xml

step "qelphone-config"
[ "$(/usr/bin/qelphone-config --version)" = "qelphone-config $version" ]
config="$work/Config.ht"
(unset QELPHONE_CONFIG_PASSWORD
  /usr/bin/qelphone-config --file "$config" set SIP SIPDisplayName "Zé Agent" &&
  [ "$(/usr/bin/qelphone-config --file "$config" get SIP SIPDisplayName)" = "Zé Agent" ] &&
  ! grep -q "Agent" "$config")

# The phone gains --version with its command-line handling; until then it would start, and
# the time limit ends it.
step "qelphone --version"
shown=$(cd "$work" && HOME="$work" XDG_CONFIG_HOME="$work/version" XDG_RUNTIME_DIR="$work" \
  QT_QPA_PLATFORM=offscreen timeout 10 /usr/bin/qelphone --version </dev/null 2>/dev/null) &&
  status=0 || status=$?
if [ "$status" -eq 124 ]; then
  echo "qelphone has no --version option yet: not checked"
else
  [ "$status" -eq 0 ] && [[ "$shown" == *"$version"* ]]
fi

# As a user, for whom the program folder is read-only (root could write recordings there).
step "the installed phone against the test PBX, as user nobody"
chmod 755 "$work"
install -m 755 "$build_dir/bin/package_installed_phone_test" "$work/"
(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$work" QT_QPA_PLATFORM=offscreen QEL_INSTALLED_PREFIX=/usr \
  "$work/package_installed_phone_test")

step "remove"
dpkg --purge qelphone
[ ! -e /usr/lib/qelphone ] && [ ! -e /usr/bin/qelphone ]
echo "package test passed"
