#!/usr/bin/env bash
# A second demo while one runs is refused before it touches the running demo's settings or
# starts a second PBX. Usage: demo_single_test.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
config="$demo/config/Tobrisa/QelPhone/Lib/Config.ht"
mkdir -p "$(dirname "$config")"
echo "running demo's settings" >"$config"

# The running demo holds the lock, as its script does.
exec 8>"$demo/demo.lock"
flock -n 8

set +e
out=$(QEL_BUILD_DIR="$build" QEL_DEMO_DIR="$demo" bash "$src/scripts/demo.sh" 2>&1 </dev/null)
rc=$?
set -e
[ "$rc" -ne 0 ] || { echo "FAIL: second demo exited 0"; exit 1; }
grep -q "already running" <<<"$out" || { echo "FAIL: no notice: $out"; exit 1; }
[ "$(cat "$config")" = "running demo's settings" ] || { echo "FAIL: settings rewritten"; exit 1; }
[ ! -e "$demo/peers.out" ] || { echo "FAIL: a second PBX was started"; exit 1; }
echo "PASS"
