#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window (under Xvfb when there is no display).
# Extra arguments go to the game, e.g. scripts/run.sh --data-dir /tmp/cm
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb."
  exec xvfb-run -a -s "-screen 0 800x900x24" build/bin/cindermount "$@"
fi
exec build/bin/cindermount "$@"
