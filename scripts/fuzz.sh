#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a bounded time
# (QEL_FUZZ_SECONDS, default 20) on a copy of its seed corpus. Exits non-zero when a target
# crashes, leaks, hangs or breaks a property; the input that did it is kept in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QEL_FUZZ_SECONDS:-20}
build_dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DQEL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# Corpus copies and the targets' scratch files live in memory where possible.
tmp_root=/dev/shm
[ -d "$tmp_root" ] && [ -w "$tmp_root" ] || tmp_root=${TMPDIR:-/tmp}
work=$(mktemp -d "$tmp_root/qel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
crashes="$PWD/$build_dir/crashes"
mkdir -p "$crashes"

failed=()
for fuzzer in "$build_dir"/bin/fuzz_*; do
  name=$(basename "$fuzzer")
  corpus="$work/corpus/$name"
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/"$name"/* "$corpus"/
  echo "== $name (${seconds} s)"
  if ! TMPDIR="$work" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$crashes/$name-" -print_final_stats=1 "$corpus" 2>"$work/$name.log"; then
    tail -n 60 "$work/$name.log"
    failed+=("$name")
  else
    grep -aE '^(stat::number_of_executed_units|stat::new_units_added)' "$work/$name.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs in $crashes)" >&2
  exit 1
fi
echo "fuzzing passed"
