#!/usr/bin/env bash
# One command for a fresh machine: installs what is missing, builds, starts the phone.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${QEL_BUILD_DIR:-build}
exec "$build_dir/bin/qelphone" "$@"
