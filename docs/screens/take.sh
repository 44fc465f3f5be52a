#!/usr/bin/env bash
# Retakes the screenshots in this folder: a seeded run (keys found by trying moves ahead) that
# reaches floor 5 and dies to a mud eye, in English and Japanese, at 9:16 and 1:2.
#   docs/screens/take.sh [build dir]   (default build)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${1:-build}/bin/cindermount"
moves=(right right up right up right up right right up right up right up right right up right up right right right right right up left up left left left left left up left up left left up left left left left up right right right right up right right up right right right right up left up left up left left left left left left left up right right right right right right right right right)
for lang in en ja; do
  for win in 432x768:9x16 432x864:1x2; do
    size="${win%%:*}"; tag="${win##*:}"; pre="docs/screens/$lang-$tag"
    script="$(mktemp)"; data="$(mktemp -d)"
    for i in "${!moves[@]}"; do echo "AT f$((120 + i * 24)) key ${moves[$i]}"; done > "$script"
    cat >> "$script" <<EOT
AT f100 screenshot $pre-title.png
AT f205 screenshot $pre-run-floor1.png
AT f1796 screenshot $pre-run-floor5.png
AT f1974 screenshot $pre-death.png
AT f2124 screenshot $pre-result.png
EOT
    CM_LANGUAGE=$lang "$bin" --headless --data-dir "$data" --seed 1 --fixed-step 0.0166666667 \
      --frames 2129 --scene MainScene --window "$size" --script "$script" >/dev/null 2>&1
    rm -rf "$script" "$data"
  done
done
