#!/usr/bin/env bash
# Installs every Debian package the phone, its build and its tests need.
# Runs as root (or through sudo) and does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format-14
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-tools-dev-tools libgl-dev libxkbcommon-dev
  libre-dev libmediastreamer-dev libortp-dev libbctoolbox-dev libssl-dev openssl
  fonts-open-sans xdg-utils
  dpkg-dev file lintian desktop-file-utils appstream
  kamailio baresip-core sip-tester pulseaudio pulseaudio-utils libasound2-plugins sox
  xvfb xdotool dbus-daemon iproute2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
# Keep packaged daemons (kamailio, pulseaudio) from starting as system services:
# the tests start their own copies on loopback.
policy=/usr/sbin/policy-rc.d
created_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod +x "$policy"
  created_policy=1
fi
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
[ "$created_policy" -eq 1 ] && "${sudo_cmd[@]}" rm -f "$policy"
exit 0
