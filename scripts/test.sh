#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs the whole test suite.
#   --web   also installs the browser build's toolchain (Emscripten, Chromium), so the browser
#           test runs instead of being skipped
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ "${1:-}" = "--web" ]; then bash scripts/web.sh tools; fi
JOBS="$(nproc 2>/dev/null || echo 2)"
cmake --preset ci
cmake --build --preset ci -j "$JOBS"
ctest --preset ci -j "$JOBS"
