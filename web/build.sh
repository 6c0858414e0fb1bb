#!/usr/bin/env bash
# Builds the show for the browser into build/web: the page (index.html, page.js, page.css) and show.js,
# show.wasm and show.data (the packed data). The data comes from the native build, which must have run
# (./run.sh or ./test.sh do that first).
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emcc loads its JavaScript optimiser's parser (acorn) from Debian's folder of node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DSHOW_WEB_SITE_DIR="$PWD/build/web" \
  "${launcher[@]}" >/dev/null
cmake --build build/web-build -j"$(nproc)"
