#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, replays each one's corpus, then fuzzes each for a bounded time.
#   scripts/fuzz.sh [SECONDS]   (default 60 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/setup.sh
scripts/build.sh fuzz
shopt -s nullglob
found=0
for fuzzer in build-fuzz/bin/fuzz_*; do
  [ -x "$fuzzer" ] || continue
  found=1
  name="$(basename "$fuzzer")"
  corpus="tests/fuzz/corpus/$name"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "-- $name: replaying ${seeds[*]:-no corpus}"
  "$fuzzer" -runs=0 "${seeds[@]}"
  echo "-- $name: fuzzing for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 "$work" "${seeds[@]}"
done
[ "$found" = 1 ] || echo "no fuzz targets built"
