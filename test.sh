#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer configurations, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

./tools/deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
(cd build/release && ctest --output-on-failure -j"$jobs")

# Address and undefined-behaviour sanitizers over the tests that need no GPU driver of their own.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSHOW_SANITIZE=ON
cmake --build build/sanitize -j"$jobs"
(cd build/sanitize && ctest --output-on-failure -j"$jobs" -L 'unit|e2e')

echo "all tests passed"
