#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what the pinned clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
formatter=${QEL_CLANG_FORMAT:-clang-format-14}
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build' |
  xargs -r "$formatter" --dry-run --Werror
