#!/usr/bin/env bash
# The windowed game played with real X input, as a player's mouse would: clicks on the tutorial
# offer's SKIP and the start panel's PLAY at their centres, then on the slash hint's GOT IT, then
# slashes across the play area until a mob dies; the game is then stopped with SIGTERM and the state
# dump it writes at exit must show a level in play with at least one mob hit. Needs a display
# without a window manager (CTest runs it under tests/support/run_in_xvfb.sh).
#   real_window_test.sh path/to/fourwalls
#
# Each step waits for what the game shows (its saved preferences, its log, its trace) rather than
# for a time: on a busy machine the game may run at a few frames a second. The waits are long, so
# only a game that never gets there fails.
set -euo pipefail
game=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$game" --data-dir "$work/data" --dump-state "$work/state.json" --trace "$work/trace.jsonl" --verbose \
  --seed 5 >"$work/out.txt" 2>&1 &
pid=$!

# What the run reached and when, printed as it goes (CTest shows it when the test fails).
note() { echo "${SECONDS}s: $1"; }
fail() {
  note "$1"
  cat "$work/out.txt"
  exit 1
}
# wait_for WHAT SECONDS COMMAND...: until COMMAND succeeds; fails when the game ends or time is up.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before $what"
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what after $seconds s"
    sleep 0.2
  done
}
# A saved preference has the value (the game writes them at the end of the frame that set them).
pref_is() {
  python3 - "$work/data/prefs.db" "$1" "$2" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True, timeout=1)
    row = db.execute('select value from prefs where key = ?', (sys.argv[2],)).fetchone()
except sqlite3.Error:  # not made yet, or being written
    row = None
sys.exit(0 if row is not None and str(row[0]) == sys.argv[3] else 1)
PY
}
find_window() { win=$(xdotool search --name '^fourwalls' 2>/dev/null | head -1) && [ -n "$win" ]; }

win=
wait_for "game window" 90 find_window
note "game window up"
eval "$(xdotool getwindowgeometry --shell "$win")"  # WIDTH, HEIGHT

# A point of the virtual 1080 x 1920 portrait screen (origin at its centre, y up) in the window.
at() {
  python3 -c "import sys; w, h, x, y = map(float, sys.argv[1:]); s = min(w / 1080, h / 1920); \
print(int(w / 2 + x * s), int(h / 2 - y * s))" "$WIDTH" "$HEIGHT" "$1" "$2"
}
# The game takes queued presses one state change a frame, so clicks need no frame-sized pauses.
click() {
  read -r x y < <(at "$1" "$2")
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.2
}
# A fresh save: the battle makes its tutorial offer, and notes it was made, on its first frame.
wait_for "tutorial offer (the battle did not load)" 120 pref_is IsTutorial 0
note "tutorial offer up"
click 0 -200  # the tutorial offer: SKIP
click 0 -80   # the start panel: PLAY
# The first mob of a level notes it came out; it brings the slash hint, which pauses the level.
wait_for "mob coming out (no level started after SKIP and PLAY)" 90 pref_is FirstMob 0
note "level started"
wait_for "slash hint" 90 grep -q '^\[info\] Tut1$' "$work/out.txt"
note "slash hint up"
click 0 -200  # the hint: GOT IT

# Strokes left to right and back over the lower half of the view, where the mobs run and climb,
# until a mob's death sound is in the trace.
mob_died() { grep -q '"clip":"death[0-9]*"' "$work/trace.jsonl"; }
deadline=$((SECONDS + 150))
round=0
until mob_died; do
  kill -0 "$pid" 2>/dev/null || fail "the game ended while slashing"
  [ "$SECONDS" -lt "$deadline" ] || break  # the dump below says what was hit
  round=$((round + 1))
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
note "slashed $round strokes"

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
