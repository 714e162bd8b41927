#!/usr/bin/env bash
# Makes the README's screenshots (540x960 PNGs in docs/screens/): each screen is a scenario played
# in the window (docs/screens/scenarios/NAME.json) and the last frame saved. Needs a display or
# xvfb-run; BUILD names the build folder (default build/ci).
#   scripts/screens.sh [NAME...]   (default: every scenario)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${BUILD:-build/ci}/app/fourwalls"
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(start play boss win lose shop settings bonus_win)
for name in "${names[@]}"; do
  data="$(mktemp -d)"
  "${run[@]}" "$game" --screenshot "docs/screens/$name.png" --script "docs/screens/scenarios/$name.json" \
    --seed 1 --data-dir "$data" | grep -v "^tap "
  rm -rf "$data" "docs/screens/$name.png.layout"  # the regions are for the screenshot tests
  echo "docs/screens/$name.png"
done
