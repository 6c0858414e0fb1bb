#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the show need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libgbm1
  libmpg123-dev libgtk-3-dev libstb-dev libjpeg-dev libpng-dev fonts-dejavu-core
  lame ffmpeg parallel xvfb xauth libxtst-dev clang libclang-rt-14-dev
  glslang-tools locales
  emscripten chromium
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The tests read and write numbers under a decimal-comma locale, as a German session runs the show.
comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8' && return 0
  echo "generating the locale de_DE.UTF-8"
  $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser tests' npm: any npm will do (a Node.js from elsewhere may bring its own).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" ||
    { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
fi
comma_locale
