#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

./tools/deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure -j"$jobs")

# The page in headless Chromium against the native program built above.
./web/build.sh
(cd web/tests && npm ci --no-audit --no-fund)
SHOW_SITE="$PWD/build/web" SHOW_PROGRAM="$PWD/build/release/app/show" SHOW_DATA="$PWD/data" \
  SHOW_SYNCTOOL="$PWD/build/release/tools/synctool/synctool" node --test web/tests/browser.test.mjs

# Address and undefined-behaviour sanitizers over the tests that need no GPU driver of their own.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSHOW_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
(cd build/sanitize && ctest --output-on-failure -j"$jobs" -L 'unit|e2e')

echo "all tests passed"
