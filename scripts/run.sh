#!/usr/bin/env bash
# Installs what is missing, builds, starts a local ranking store beside the game, and starts the
# game in a window (under Xvfb when there is no display). Extra arguments go to the game,
# e.g. scripts/run.sh --data-dir /tmp/cm
# Set CM_STORE_ENDPOINT and CM_STORE_APP_KEY to play against another store instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release

store_pid=""
cleanup() {
  if [ -n "$store_pid" ]; then kill "$store_pid" 2>/dev/null || true; wait "$store_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${CM_STORE_ENDPOINT:-}" ]; then
  store_dir="${CM_LOCAL_STORE_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/Cindermount/local-store}"
  mkdir -p "$store_dir"
  rm -f "$store_dir/port"
  build/bin/cindermount-store serve --data-dir "$store_dir" --port 0 --port-file "$store_dir/port" \
    >>"$store_dir/store.log" 2>&1 &
  store_pid=$!
  for _ in $(seq 50); do [ -s "$store_dir/port" ] && break; sleep 0.1; done
  if [ -s "$store_dir/port" ]; then
    export CM_STORE_ENDPOINT="http://127.0.0.1:$(cat "$store_dir/port")"
    # The application key is the one public key a game build carries; the store made it on first start.
    CM_STORE_APP_KEY="$(sed -n 's/^ *"app_key": *"\([^"]*\)".*/\1/p' "$store_dir/settings.json")"
    export CM_STORE_APP_KEY
    echo "Local ranking store at $CM_STORE_ENDPOINT (data in $store_dir)."
  else
    echo "The local ranking store did not start (see $store_dir/store.log); playing without the online ranking."
  fi
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb."
  xvfb-run -a -s "-screen 0 800x900x24" build/bin/cindermount "$@"
else
  build/bin/cindermount "$@"
fi
