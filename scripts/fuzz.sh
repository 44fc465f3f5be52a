#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, replays each one's corpus, then fuzzes each for a
# bounded time, as many at once as there are cores.
#   scripts/fuzz.sh [SECONDS]   (default 60 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/setup.sh
scripts/build.sh fuzz
shopt -s nullglob
fuzzers=()
for fuzzer in build-fuzz/bin/fuzz_*; do
  [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzz targets built" >&2
  exit 1
fi

# Replays first: every seed must pass before any fuzzing starts.
for fuzzer in "${fuzzers[@]}"; do
  name="$(basename "$fuzzer")"
  corpus="tests/fuzz/corpus/$name"
  if [ -d "$corpus" ]; then
    echo "-- $name: replaying $corpus"
    "$fuzzer" -runs=0 "$corpus"
  else
    echo "-- $name: no corpus"
  fi
done

mkdir -p build-fuzz/logs
run_one() {
  local fuzzer="$1" name corpus work seeds=()
  name="$(basename "$fuzzer")"
  corpus="tests/fuzz/corpus/$name"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  [ -d "$corpus" ] && seeds=("$corpus")
  "$fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/logs/$name-" "$work" "${seeds[@]}" >"build-fuzz/logs/$name.log" 2>&1
}

jobs="$(nproc)"
pids=()
names=()
failed=0
for fuzzer in "${fuzzers[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  echo "-- $(basename "$fuzzer"): fuzzing for ${seconds}s"
  run_one "$fuzzer" &
  pids+=($!)
  names+=("$(basename "$fuzzer")")
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "== ${names[$i]} FOUND A FAULT:" >&2
    tail -n 60 "build-fuzz/logs/${names[$i]}.log" >&2
    failed=1
  else
    grep -E "^Done|stat::number_of_executed_units|stat::new_units_added" "build-fuzz/logs/${names[$i]}.log" | sed "s/^/${names[$i]}: /"
  fi
done
exit "$failed"
