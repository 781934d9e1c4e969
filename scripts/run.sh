#!/usr/bin/env bash
# One command for a fresh machine: installs what is missing, builds, starts the phone.
# With --demo, a local PBX and an answering party come with it (scripts/demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${QEL_BUILD_DIR:-build}
if [ "${1:-}" = "--demo" ]; then
  shift
  exec bash scripts/demo.sh "$@"
fi
exec "$build_dir/bin/qelphone" "$@"
