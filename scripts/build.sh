#!/usr/bin/env bash
# Configures and builds one flavour into its own folder.
#   scripts/build.sh [release|asan|fuzz]   (default release)
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-release}"
jobs="$(nproc)"
case "$flavour" in
  release) dir=build;      args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
  # -O1 keeps sanitized tests quick; line tables are enough for symbolized reports.
  asan)    dir=build-asan; args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DCM_SANITIZE=ON -DCM_BENCH=OFF) ;;
  fuzz)    dir=build-fuzz; args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g0" -DCM_FUZZ=ON -DCM_BENCH=OFF
                                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
target=()
[ "$flavour" = fuzz ] && target=(--target cm_fuzzers)
cmake --build "$dir" -j "$jobs" "${target[@]}"
