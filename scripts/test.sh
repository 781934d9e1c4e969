#!/usr/bin/env bash
# One command for a fresh machine: installs what is missing, builds, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Source checks first: they take seconds and name the file at fault.
for check in scripts/checks/*.sh; do bash "$check"; done
bash scripts/build.sh
# The fuzz targets first, briefly, so that CTest's summary closes the run.
QEL_FUZZ_SECONDS=15 bash scripts/fuzz.sh
# The Debian package: built, checked, installed, run and removed again. Exit 77 means it
# could not run here (not root, no dpkg), which it prints.
bash tests/package/package_test.sh </dev/null || [ $? -eq 77 ]
build_dir=${QEL_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" "$@"
