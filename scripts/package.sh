#!/usr/bin/env bash
# One command for the Debian package: installs what is missing, builds, and packs what
# `cmake --install` lays out under /usr into build/package/qelphone_<version>_<arch>.deb.
# Prints the package's path, its size and its installed size (on stdout; the build's
# progress goes to stderr).
set -euo pipefail
cd "$(dirname "$0")/.."
umask 022
bash scripts/install-deps.sh >&2
bash scripts/build.sh >&2
build_dir=${QEL_BUILD_DIR:-build}
out="$PWD/$build_dir/package"
rm -f "$out"/*.deb
(cd "$build_dir" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
echo "$deb"
echo "package size: $(stat -c %s "$deb") bytes;" \
  "installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB"
