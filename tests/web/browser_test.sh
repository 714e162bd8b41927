#!/usr/bin/env bash
# Builds the browser version (libraries come from the cache after the first time) and plays it in
# headless Chromium (browser_test.mjs). Exit 77 (skipped) when the web toolchain is not installed.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(node)
if [ ${#missing[@]} -gt 0 ]; then
  echo "skipped: the browser test needs ${missing[*]}; install them with: bash scripts/test.sh --web"
  exit 77
fi
bash "$ROOT/scripts/web.sh" build-only || { echo "FAILED: the browser build did not build"; exit 1; }
exec node --experimental-websocket "$ROOT/tests/web/browser_test.mjs" "$ROOT/build/web"
