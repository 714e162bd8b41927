#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window when a display is available,
# otherwise the headless autoplay. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS="$(nproc 2>/dev/null || echo 2)"
cmake --preset release
cmake --build --preset release -j "$JOBS" --target fourwalls
GAME=build/release/app/fourwalls
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$GAME" "$@"; then
  exit 0
fi
echo "run: no window could be opened; the autoplay bot plays headless instead" >&2
exec "$GAME" --headless --autoplay --levels 5 "$@"
