#!/usr/bin/env bash
# A contact sheet of the show: one frame per second, rendered headless, tiled into one PNG with the time
# under each tile. The compare mode renders two versions of the show and sets their frames of each second
# side by side, before on the left and after on the right, to judge a change of look on the whole show.
#
#   tools/contact-sheet.sh [OUT.png] [WIDTHxHEIGHT] [COLUMNS]
#   tools/contact-sheet.sh --compare BEFORE AFTER [OUT.png] [WIDTHxHEIGHT] [COLUMNS]
#
# BEFORE and AFTER are each a data folder (drawn by this tree's program), a checkout of the show with its
# release build (its own program and data folder), or a git revision of this repository (checked out
# into build/compare/ and built there once, which takes a while).
#
# Defaults: build/contact-sheet.png (build/contact-compare.png when comparing), tiles of 320x180, 12
# columns (6 pairs when comparing). Needs the release build (cmake --build build/release) and ffmpeg.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

fail() {
  echo "contact-sheet: $*" >&2
  exit 1
}

compare=0
if [ "${1:-}" = "--compare" ]; then
  [ $# -ge 3 ] || fail "--compare needs two versions of the show: BEFORE AFTER"
  compare=1
  before="$2" after="$3"
  shift 3
fi
out="$(realpath -m "${1:-$root/build/contact-$([ $compare = 1 ] && echo compare || echo sheet).png}")"
size="${2:-320x180}"
columns="${3:-$([ $compare = 1 ] && echo 6 || echo 12)}"
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || fail "the tile size must be WIDTHxHEIGHT, not '$size'"
[[ "$columns" =~ ^[1-9][0-9]*$ ]] || fail "the number of columns must be a positive whole number, not '$columns'"
command -v ffmpeg >/dev/null || fail "ffmpeg is not installed"

# Builds a revision of this repository once into build/compare/REV and prints its checkout's path.
buildRevision() {
  local revision="$1" commit tree launcher=()
  commit="$(git -C "$root" rev-parse --verify --quiet "$revision^{commit}")" || fail "'$revision' is neither a folder nor a revision"
  tree="$root/build/compare/$commit"
  if [ ! -x "$tree/build/release/app/show" ]; then
    echo "contact-sheet: building $revision ($commit) in $tree" >&2
    [ -d "$tree" ] || git -C "$root" worktree add --detach "$tree" "$commit" >&2
    if command -v ccache >/dev/null; then
      launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$tree" -B "$tree/build/release" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >&2
    cmake --build "$tree/build/release" -j2 --target show tracks meshes music textures >&2
  fi
  echo "$tree"
}

# Renders one frame a second of a version of the show into a folder of numbered PNG frames.
render() {
  local source="$1" frames="$2" program="$root/build/release/app/show" data
  if [ -d "$source" ] && [ -x "$source/build/release/app/show" ] && [ -d "$source/data" ]; then
    program="$source/build/release/app/show" data="$source/data"
  elif [ -d "$source" ]; then
    data="$source"
  else
    local tree
    tree="$(buildRevision "$source")"
    program="$tree/build/release/app/show" data="$tree/data"
  fi
  [ -x "$program" ] || fail "build the show first ($program is missing)"
  "$program" --data "$(realpath "$data")" --mode "$size" --capture "$frames/" --fps 1 >/dev/null
}

# The filters that frame a tile and write its time, and a tag, under it.
tileLabel() {
  local tag="$1" label="drawbox=y=ih-18:w=iw:h=18:color=black:t=fill"
  if [ -f "$font" ]; then
    label="$label,drawtext=fontfile=$font:text='%{eif\:n\:d} s$tag':x=4:y=h-15:fontsize=12:fontcolor=white"
  fi
  echo "pad=iw+2:ih+20:1:1:color=0x202020,$label"
}

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
mkdir -p "$(dirname "$out")"
if [ $compare = 0 ]; then
  render "$root/data" "$frames"
  count=$(find "$frames" -name 'frame_*.png' | wc -l)
  rows=$(( (count + columns - 1) / columns ))
  ffmpeg -loglevel error -y -framerate 1 -i "$frames/frame_%06d.png" \
    -vf "$(tileLabel ''),tile=${columns}x${rows}" -frames:v 1 -update 1 "$out"
  echo "contact sheet of $count seconds written to $out"
else
  mkdir "$frames/before" "$frames/after"
  render "$before" "$frames/before"
  render "$after" "$frames/after"
  count=$(find "$frames/before" "$frames/after" -name 'frame_*.png' -printf '%f\n' | sort -u | wc -l)
  rows=$(( (count + columns - 1) / columns ))
  # Each pair is framed by a wider gap, so that pairs do not read as neighbours across it.
  ffmpeg -loglevel error -y -framerate 1 -i "$frames/before/frame_%06d.png" \
    -framerate 1 -i "$frames/after/frame_%06d.png" \
    -filter_complex "[0]$(tileLabel ' before')[b];[1]$(tileLabel ' after')[a];[b][a]hstack,pad=iw+8:ih:4:0:color=0x505050,tile=${columns}x${rows}" \
    -frames:v 1 -update 1 "$out"
  echo "contact sheet of $count seconds, $before (left) against $after (right), written to $out"
fi
