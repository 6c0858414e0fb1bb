#!/usr/bin/env bash
# Installs what is missing, builds the show, its tools and its data (not the tests: ./test.sh builds
# those), and plays it from the data folder. Without a display it renders the show headless to a video
# file instead, after saying how long that takes here.
set -euo pipefail
cd "$(dirname "$0")"

# --web: the show for the browser, built into build/web and served at http://127.0.0.1:8000/ until Ctrl-C.
if [ "${1:-}" = "--web" ]; then
  ./tools/deps.sh
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j"$(nproc)" --target runnable  # the generated data the page packs
  ./web/build.sh
  echo "run.sh: the show is at http://127.0.0.1:8000/ (Ctrl-C stops the server)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
fi

./tools/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target runnable

program=build/release/app/show
if [ ! -x "$program" ]; then
  echo "run.sh: the build succeeded, but the show program is not there yet ($program)."
  exit 0
fi

cd data
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "../$program" "$@"
fi
mkdir -p ../build/video
out=../build/video/show.mp4
../tools/render-estimate.sh "../$program" "$@" || true
"../$program" --headless --capture "$out" "$@"
echo "run.sh: no display here, so the show was rendered to $(cd ../build/video && pwd)/show.mp4"
