#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the show need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libgbm1
  libmpg123-dev libgtk-3-dev libstb-dev libjpeg-dev libpng-dev fonts-dejavu-core
  lame ffmpeg xvfb xauth libxtst-dev clang libclang-rt-14-dev
  glslang-tools
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests' npm: any npm will do (a Node.js from elsewhere may bring its own).
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${missing[@]}" ||
  { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
