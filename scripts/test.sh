#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh           release build
#   scripts/test.sh asan      the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
scripts/setup.sh
scripts/build.sh "$flavour"
dir=build
[ "$flavour" = asan ] && dir=build-asan
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
