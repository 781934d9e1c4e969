#!/usr/bin/env bash
# Builds and runs every benchmark, printing their figures. Pass --short for a quick run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${QEL_BUILD_DIR:-build}
runs=10
short=()
[ "${1:-}" = "--short" ] && runs=3 && short=(--short)
export QT_QPA_PLATFORM=offscreen
for bench in "$build_dir"/bin/*_bench; do
  echo "== $(basename "$bench")"
  if [ "$(basename "$bench")" = startup_bench ]; then "$bench" "$runs"; else "$bench" "${short[@]}"; fi
done
