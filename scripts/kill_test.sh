#!/usr/bin/env bash
# Crash test of the save: lets the autoplay bot play on one data folder and kills it with SIGKILL at
# a random moment, again and again. After each kill the store is checked (SQLite integrity check, no
# file moved aside as corrupt, the data folder not left locked) and the next run starts on it; the
# progress stored ("CurrentLevel" and "ChestsOpened", which only grow; money is spent on skins) must
# never go back, and the bot must start from the level stored (read back from the analytics events
# it sends).
#   scripts/kill_test.sh [KILLS] [BINARY] [DATA_DIR]   (defaults: 200 build/ci/app/fourwalls, a temp folder)
# Prints one line per kill and a summary; exit status 1 when a store was corrupt or progress was lost.
set -u
kills=${1:-200}
binary=${2:-build/ci/app/fourwalls}
data=${3:-$(mktemp -d /tmp/fw-kill.XXXXXX)}
mkdir -p "$data"
db="$data/prefs.db"

stored() {  # the integer stored under key $1, or 0
  [[ -f $db ]] || { echo 0; return; }
  local v
  v=$(sqlite3 -batch "file:$db?mode=ro" "SELECT value FROM prefs WHERE key = '$1' AND typeof(value) = 'integer';" 2>/dev/null)
  echo "${v:-0}"
}

corrupt=0 lost=0 refused=0 wrongStart=0
level=$(stored CurrentLevel)
chests=$(stored ChestsOpened)
for ((i = 1; i <= kills; i++)); do
  out="$data/run.out"
  events=$( [[ -f $data/analytics.jsonl ]] && wc -l < "$data/analytics.jsonl" || echo 0)
  "$binary" --headless --autoplay --levels 100000 --seed "$i" --data-dir "$data" > "$out" 2>&1 &
  pid=$!
  # A random moment: from the first frames (opening the store) to a few dozen levels in.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.02 + (r % 1000) / 1000.0 * 1.2 }')"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if grep -q "in use by another" "$out"; then refused=$((refused + 1)); fi
  # The first level the restarted bot played, from the analytics events it sent ("Win" / "Lose").
  first=$(tail -n +"$((events + 1))" "$data/analytics.jsonl" 2>/dev/null | grep -m1 -E '"name":"(Win|Lose)"' |
    grep -o '"name":"level","value":"[0-9]*"' | grep -o '[0-9]*')
  if [[ -n $first && $level -ge 1 && $first != "$level" ]]; then wrongStart=$((wrongStart + 1)); fi
  check=ok
  if [[ -f $db ]]; then check=$(sqlite3 -batch "$db" "PRAGMA integrity_check;" 2>&1 | head -1); fi
  aside=$(find "$data" -maxdepth 1 -name 'prefs.db.corrupt-*' | wc -l)
  if [[ $check != ok || $aside != 0 ]]; then corrupt=$((corrupt + 1)); fi
  newLevel=$(stored CurrentLevel)
  newChests=$(stored ChestsOpened)
  if ((newLevel < level || newChests < chests)); then lost=$((lost + 1)); fi
  printf 'kill %3d: integrity %s, CurrentLevel %s -> %s, ChestsOpened %s -> %s, shopcurrency %s, first level played %s\n' \
    "$i" "$check" "$level" "$newLevel" "$chests" "$newChests" "$(stored shopcurrency)" "${first:--}"
  level=$newLevel
  chests=$newChests
done
echo "kills: $kills, corrupt stores: $corrupt, progress lost: $lost, refused restarts: $refused, wrong start level: $wrongStart, final CurrentLevel: $level"
[[ $corrupt == 0 && $lost == 0 && $refused == 0 && $wrongStart == 0 ]]
