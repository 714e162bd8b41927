#!/usr/bin/env bash
# The windowed game played with real X input, as a player's mouse would: clicks on the tutorial
# offer's SKIP and the start panel's PLAY at their centres, then slashes across the play area for a
# while; the game is then stopped with SIGTERM and the state dump it writes at exit must show a
# level in play with at least one mob hit. Needs a display without a window manager (xvfb-run).
#   real_window_test.sh path/to/fourwalls
set -euo pipefail
game=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$game" --data-dir "$work/data" --dump-state "$work/state.json" --seed 5 >"$work/out.txt" 2>&1 &
pid=$!

win=
for _ in $(seq 1 200); do
  win=$(xdotool search --name '^fourwalls' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no game window appeared"; cat "$work/out.txt"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT
sleep 1.5  # the loading screen hands over to the battle

# A point of the virtual 1080 x 1920 portrait screen (origin at its centre, y up) in the window.
at() {
  python3 -c "import sys; w, h, x, y = map(float, sys.argv[1:]); s = min(w / 1080, h / 1920); \
print(int(w / 2 + x * s), int(h / 2 - y * s))" "$WIDTH" "$HEIGHT" "$1" "$2"
}
click() {
  read -r x y < <(at "$1" "$2")
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.5
}
click 0 -200  # the tutorial offer: SKIP
click 0 -80   # the start panel: PLAY
sleep 5       # the first mob ever brings the slash hint, which pauses the level
click 0 -200  # the hint: GOT IT

# Strokes left to right and back over the lower half of the view, where the mobs run and climb.
for round in $(seq 1 60); do
  y=$(( -100 - (round % 7) * 90 ))
  read -r x0 y0 < <(at -520 "$y")
  read -r x1 y1 < <(at 520 "$((y + 60))")
  xdotool mousemove --window "$win" "$x0" "$y0" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $(( x0 + (x1 - x0) * step / 8 )) $(( y0 + (y1 - y0) * step / 8 ))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep 0.25
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ -s "$work/state.json" ] || { echo "no state dump after SIGTERM (status $status)"; cat "$work/out.txt"; exit 1; }
python3 - "$work/state.json" <<'PY'
import json, sys
state = json.load(open(sys.argv[1]))
def components(node):
    if isinstance(node, dict):
        if 'type' in node and 'fields' in node:
            yield node
        for v in node.values():
            yield from components(v)
    elif isinstance(node, list):
        for v in node:
            yield from components(v)
gc = [c['fields'] for c in components(state) if c['type'] == 'GameController']
assert gc, 'no GameController in the dump'
gc = gc[0]
started = gc.get('isGameOn') or gc.get('currentLevel', 1) > 1 or gc.get('currentSide', 0) > 0
hit = gc.get('mobsKilled', 0) + sum(s.get('mobsKilled', 0) for s in gc.get('sideConfigs', []) if isinstance(s, dict))
print('level', gc.get('currentLevel'), 'side', gc.get('currentSide'), 'in play', gc.get('isGameOn'), 'mobs killed', hit)
assert started, 'no level started'
assert hit >= 1, 'no mob was hit'
PY
