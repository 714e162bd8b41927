#!/usr/bin/env bash
# The browser build: WebAssembly + WebGL2 through Debian's Emscripten.
#   bash scripts/web.sh          installs the toolchain, builds the libraries once, builds the game
#                                into build/web/ (page, .wasm, .js, preloaded data)
#   bash scripts/web.sh serve    serves build/web/ on http://127.0.0.1:8080/ (FW_WEB_PORT) with the
#                                cross-origin isolation headers the threaded build needs
#   bash scripts/web.sh tools    only installs Emscripten, Chromium and the source packages' tools
#   bash scripts/web.sh build-only   the build without installing anything (the browser test's)
#   bash scripts/web.sh measure  the battle with 30 mobs at 540x960 pixels, drawn by the native
#                                fw-render-measure under Xvfb (build/ci), then by the page in
#                                headless Chromium (SwiftShader) and in Chromium under Xvfb
#                                (llvmpipe, as native); prints the frame times and their ratios
#                                (--shot FILE also saves the page's picture of the test's level)
#   bash scripts/web.sh weight   the page's files as built, gzip -9 and brotli -q 11 (the README table)
# The libraries (SDL2, Bullet, SQLite, libpng, zlib) are built from Debian's source packages into a
# cache outside the source tree (FW_WEB_CACHE, default ~/.cache/fourwalls-web); no third-party source
# enters the repository. Emscripten's own ports download from the internet and are not used.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${FW_WEB_CACHE:-$HOME/.cache/fourwalls-web}"
SYSROOT="$CACHE/sysroot"
JOBS="${FW_WEB_JOBS:-6}"
OUT="$ROOT/build/web"
OBJ="$ROOT/build/web-build"
# Every object of a threaded wasm module must be built with atomics, libraries included.
LIBFLAGS="-O2 -pthread"

say() { echo "web: $*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_tools() {
  local packages=(emscripten dpkg-dev tcl cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev
    fonts-dejavu-core chromium python3 gzip brotli)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # apt-get source needs a deb-src entry for the release the machine runs.
  if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding a deb-src entry for $(. /etc/os-release && echo "$VERSION_CODENAME")"
    as_root tee /etc/apt/sources.list.d/fourwalls-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $(. /etc/os-release && echo "$VERSION_CODENAME") $(. /etc/os-release && echo "$VERSION_CODENAME")-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    missing+=(--refresh)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    local pkgs=()
    for p in "${missing[@]}"; do [ "$p" = --refresh ] || pkgs+=("$p"); done
    [ ${#pkgs[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${pkgs[@]}"
  fi
}

# Debian's Emscripten cache is read-only (a frozen copy under /usr/share); the threaded system
# libraries are built on first use, so the compiler gets a writable copy through its own config.
setup_emscripten() {
  local config="$CACHE/emscripten.config"
  mkdir -p "$CACHE"
  if [ ! -f "$CACHE/emcache/.copied" ]; then
    say "copying Emscripten's cache to $CACHE/emcache"
    rm -rf "$CACHE/emcache"
    cp -a /usr/share/emscripten/cache "$CACHE/emcache"
    touch "$CACHE/emcache/.copied"
  fi
  sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$config"
  printf '\nCACHE = %s\n' "'$CACHE/emcache'" >>"$config"
  export EM_CONFIG="$config"
  export EM_CACHE="$CACHE/emcache"
  export PKG_CONFIG_LIBDIR="$SYSROOT/lib/pkgconfig"
  # Emscripten's JS tools need Debian's node modules (acorn), which a node from elsewhere does
  # not look for.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# Unpacks a Debian source package into $CACHE/src/<name> once.
source_of() {
  local package="$1" dir="$CACHE/src/$1"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq --download-only "$package" >/dev/null &&
      dpkg-source -x --no-check ./*.dsc tree >/dev/null)
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

cmake_lib() {
  local name="$1" src="$2"
  shift 2
  emcmake cmake -S "$src" -B "$CACHE/obj/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SYSROOT" -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" \
    -DCMAKE_C_FLAGS="$LIBFLAGS" -DCMAKE_CXX_FLAGS="$LIBFLAGS" -DBUILD_SHARED_LIBS=OFF "$@" >"$CACHE/obj/$name.log" 2>&1
  cmake --build "$CACHE/obj/$name" -j "$JOBS" >>"$CACHE/obj/$name.log" 2>&1
  cmake --install "$CACHE/obj/$name" >>"$CACHE/obj/$name.log" 2>&1
}

build_libraries() {
  mkdir -p "$SYSROOT/include" "$SYSROOT/lib/pkgconfig" "$CACHE/obj"
  if [ ! -f "$SYSROOT/.zlib" ]; then
    say "building zlib"
    # Its CMake project wants the Windows resources Debian's source leaves out: compiled directly.
    local zsrc zobj="$CACHE/obj/zlib"
    zsrc="$(source_of zlib)"
    mkdir -p "$zobj"
    [ -f "$zsrc/zconf.h" ] || cp "$zsrc/zconf.h.in" "$zobj/zconf.h"
    [ -f "$zsrc/zconf.h" ] && cp "$zsrc/zconf.h" "$zobj/zconf.h"
    for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
      emcc $LIBFLAGS -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$zobj" -c "$zsrc/$f.c" -o "$zobj/$f.o"
    done
    rm -f "$SYSROOT/lib/libz.a"
    emar rcs "$SYSROOT/lib/libz.a" "$zobj"/*.o
    cp "$zsrc/zlib.h" "$zobj/zconf.h" "$SYSROOT/include/"
    touch "$SYSROOT/.zlib"
  fi
  if [ ! -f "$SYSROOT/.libpng" ]; then
    say "building libpng"
    cmake_lib libpng "$(source_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DPNG_TOOLS=OFF -DZLIB_ROOT="$SYSROOT" -DZLIB_LIBRARY="$SYSROOT/lib/libz.a" -DZLIB_INCLUDE_DIR="$SYSROOT/include"
    touch "$SYSROOT/.libpng"
  fi
  if [ ! -f "$SYSROOT/.bullet" ]; then
    say "building Bullet"
    cmake_lib bullet "$(source_of bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
      -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
    touch "$SYSROOT/.bullet"
  fi
  if [ ! -f "$SYSROOT/.sdl2" ]; then
    say "building SDL2"
    rm -rf "$CACHE/obj/sdl2"
    cmake_lib sdl2 "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON \
      -DSDL_THREADS=ON
    touch "$SYSROOT/.sdl2"
  fi
  if [ ! -f "$SYSROOT/.sqlite" ]; then
    say "building SQLite"
    local src obj="$CACHE/obj/sqlite"
    src="$(source_of sqlite3)"
    mkdir -p "$obj"
    # The amalgamation (one sqlite3.c) is generated by the host's tools, then compiled for the web.
    (cd "$obj" && "$src/configure" >configure.log 2>&1 && make -j "$JOBS" sqlite3.c sqlite3.h >make.log 2>&1)
    emcc $LIBFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
      -c "$obj/sqlite3.c" -o "$obj/sqlite3.o"
    emar rcs "$SYSROOT/lib/libsqlite3.a" "$obj/sqlite3.o"
    cp "$obj/sqlite3.h" "$src/src/sqlite3ext.h" "$SYSROOT/include/" 2>/dev/null || cp "$obj/sqlite3.h" "$SYSROOT/include/"
    touch "$SYSROOT/.sqlite"
  fi
  # Header-only libraries come from the machine's Debian packages, with their CMake configs.
  if [ ! -f "$SYSROOT/.headers" ]; then
    cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb /usr/include/CLI "$SYSROOT/include/"
    mkdir -p "$SYSROOT/share/cmake"
    cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/glm "$SYSROOT/share/cmake/"
    touch "$SYSROOT/.headers"
  fi
}

build_game() {
  say "building the game into $OUT"
  emcmake cmake -S "$ROOT" -B "$OBJ" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFW_WEB_SYSROOT="$SYSROOT" \
    -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" -DFW_BUILD_TESTS=OFF -DFW_BUILD_BENCH=OFF \
    -DFW_WEB_OUTPUT="$OUT" >"$CACHE/game-configure.log" 2>&1 || { cat "$CACHE/game-configure.log"; exit 1; }
  cmake --build "$OBJ" -j "$JOBS" --target fourwalls-web
  say "done: $(du -sh "$OUT" | cut -f1) in $OUT; serve it with: bash scripts/web.sh serve"
}

# The same crowd at the same pixel size, native first and the page right after, with and without
# multisampling (the page draws without it on a software rasterizer such as this machine's): the
# page on SwiftShader in headless Chromium, then on llvmpipe, the native build's rasterizer, in
# Chromium's window under Xvfb.
measure() {
  local tool="$ROOT/build/ci/tests/render/fw-render-measure" native=() logs
  [ -x "$tool" ] || { echo "web: no $tool; build the native tree first (cmake --build --preset ci)" >&2; exit 1; }
  [ -f "$OUT/index.html" ] || { echo "web: no build in $OUT; run: bash scripts/web.sh" >&2; exit 1; }
  for samples in 0 4; do
    local out
    out="$(xvfb-run -a -s "-screen 0 1280x1024x24" "$tool" --mobs 30 --frames 600 --msaa "$samples")"
    sed 's/^/native: /' <<<"$out"
    native[$samples]="$(sed -n 's/^frame \([0-9.]*\) ms.*/\1/p' <<<"$out")"
  done
  local test=(node --experimental-websocket "$ROOT/tests/web/browser_test.mjs" "$OUT")
  logs="$(mktemp -d)"
  "${test[@]}" --measure "$@" | tee "$logs/swiftshader" || true
  xvfb-run -a -s "-screen 0 1280x1024x24" "${test[@]}" --measure-only --rasterizer llvmpipe | tee "$logs/llvmpipe" || true
  local samples drawn
  for drawn in swiftshader llvmpipe; do
    for samples in 0 4; do
      local page
      page="$(sed -n "s/^measure: result multisampling $samples frame \([0-9.]*\) ms.*/\1/p" "$logs/$drawn")"
      [ -n "$page" ] && [ -n "${native[$samples]}" ] || { echo "web: no $drawn figures for multisampling $samples" >&2; exit 1; }
      awk -v n="${native[$samples]}" -v p="$page" -v s="$samples" -v d="$drawn" 'BEGIN {
        printf "ratio, multisampling %d, page on %s: page %.1f ms (%.1f fps) / native %.1f ms (%.1f fps) = %.2f\n",
               s, d, p, 1000 / p, n, 1000 / n, p / n }'
    done
  done
  rm -rf "$logs"
  uptime
}

# What a visit downloads: each file as built and as a server sending compressed files sends it.
weight() {
  [ -f "$OUT/index.html" ] || { echo "web: no build in $OUT; run: bash scripts/web.sh" >&2; exit 1; }
  local f
  for f in index.wasm index.data index.js index.worker.js index.html; do
    echo "$f $(stat -c %s "$OUT/$f") $(gzip -9 -c "$OUT/$f" | wc -c) $(brotli -q 11 -c "$OUT/$f" | wc -c)"
  done | awk '{ printf "%-16s %6.2f MB %6.2f MB gzip -9 %6.2f MB brotli -q 11\n", $1, $2 / 1e6, $3 / 1e6, $4 / 1e6
                a += $2; g += $3; b += $4 }
              END { printf "%-16s %6.2f MB %6.2f MB gzip -9 %6.2f MB brotli -q 11\n", "total", a / 1e6, g / 1e6, b / 1e6 }'
}

serve() {
  [ -f "$OUT/index.html" ] || { echo "web: no build in $OUT; run: bash scripts/web.sh" >&2; exit 1; }
  exec python3 "$ROOT/scripts/web_serve.py" "$OUT" "${FW_WEB_PORT:-8080}"
}

case "${1:-build}" in
  build)
    install_tools
    setup_emscripten
    build_libraries
    build_game
    ;;
  build-only)
    # What the browser test runs: no package installs, only builds.
    setup_emscripten
    build_libraries
    build_game
    ;;
  libs)
    install_tools
    setup_emscripten
    build_libraries
    ;;
  tools) install_tools ;;
  serve) serve ;;
  measure) shift; measure "$@" ;;
  weight) weight ;;
  *)
    echo "usage: bash scripts/web.sh [build|serve|tools|libs|build-only|measure|weight]" >&2
    exit 2
    ;;
esac
