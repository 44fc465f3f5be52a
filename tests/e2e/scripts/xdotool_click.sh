#!/bin/sh
# Inside an X display: starts the game windowed, clicks the demo button with a real mouse event,
# waits for the state line of the click, then closes the game as the system would (SIGTERM).
#   xdotool_click.sh BINARY OUT_FILE DATA_DIR
set -u
bin="$1"; out="$2"; data="$3"
"$bin" --scene DemoScene --dump-state --frames 3000 --data-dir "$data" > "$out" 2> "$out.log" &
pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Cindermount$' | head -1)
sleep 0.5
# The button sits at canvas (0, 12): window pixel (216, 348) at 3 pixels per unit.
xdotool mousemove --window "$wid" 216 348 click 1
i=0
while [ $i -lt 100 ] && ! grep -q '"clicks":1' "$out"; do sleep 0.1; i=$((i + 1)); done
kill -TERM "$pid"
wait "$pid"
