#!/usr/bin/env bash
# Runs every fuzz target for a fixed time on a scratch copy of its seed corpus and prints the
# executions each managed, then checks that no scratch folder is left in the temporary folder.
#   fuzz/run_all.sh [BUILD_DIR] [SECONDS] [PARALLEL]    (defaults: build-fuzz 60 4)
# Runs in $TMPDIR (default /dev/shm when it exists: the file-reading targets are much faster there).
# Exit status 1 when a target failed (its crash file and log stay in the work folder it prints).
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-fuzz}
seconds=${2:-60}
parallel=${3:-4}
if [[ -z ${TMPDIR:-} && -d /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export TMPDIR=${TMPDIR:-/tmp}
work=$(mktemp -d "${TMPDIR}/fw-fuzz-run.XXXXXX")

# target, corpus, dictionary (or -), extra flags
targets=(
  "fuzz_datetime datetime - "
  "fuzz_http_date http_date http_date.dict "
  "fuzz_scene scene scene.dict -max_len=4096"
  "fuzz_scene_index scene_index scene.dict "
  "fuzz_wav wav wav.dict "
  "fuzz_synth synth synth.dict "
  "fuzz_png png png.dict -malloc_limit_mb=512"
  "fuzz_gfx_png gfx_png png.dict -malloc_limit_mb=512"
  "fuzz_assets assets assets.dict "
  "fuzz_animator animator animator.dict "
  "fuzz_prefs prefs - "
)

run_one() {
  local name=$1 corpus=$2 dict=$3 extra=${4:-}
  local dir="$work/$name"
  mkdir -p "$dir/corpus"
  cp "$here/corpus/$corpus/"* "$dir/corpus/"
  local flags=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$dir/")
  [[ $dict != - ]] && flags+=(-dict="$here/dict/$dict")
  [[ -n $extra ]] && flags+=($extra)
  (cd "$dir" && "$build/$name" "${flags[@]}" corpus > log 2>&1)
  echo $? > "$dir/status"
}

build=$(cd "$build" && pwd)
running=0
for t in "${targets[@]}"; do
  read -r name corpus dict extra <<< "$t"
  run_one "$name" "$corpus" "$dict" "$extra" &
  running=$((running + 1))
  if ((running >= parallel)); then wait -n; running=$((running - 1)); fi
done
wait

failed=0
printf '%-18s %12s %10s  %s\n' target executions exec/s result
for t in "${targets[@]}"; do
  read -r name _ <<< "$t"
  dir="$work/$name"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$')
  status=$(cat "$dir/status")
  result=ok
  if [[ $status != 0 ]]; then result="FAILED (see $dir)"; failed=1; fi
  printf '%-18s %12s %10s  %s\n' "$name" "${runs:-?}" "$(( ${runs:-0} / seconds ))" "$result"
done
left=$(find "$TMPDIR" -maxdepth 1 -name 'fw-fuzz-*' ! -name 'fw-fuzz-run.*' | wc -l)
echo "scratch folders left in $TMPDIR: $left"
[[ $failed == 0 ]] && rm -rf "$work"
[[ $failed == 0 && $left == 0 ]]
