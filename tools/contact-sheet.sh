#!/usr/bin/env bash
# A contact sheet of the show: one frame per second, rendered headless, tiled into one PNG with the time
# under each tile.
#
#   tools/contact-sheet.sh [OUT.png] [WIDTHxHEIGHT] [COLUMNS]
#
# Defaults: build/contact-sheet.png, tiles of 320x180, 12 columns. Needs the release build
# (cmake --build build/release) and ffmpeg.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/contact-sheet.png}")"
size="${2:-320x180}"
columns="${3:-12}"
program="$root/build/release/app/show"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

[ -x "$program" ] || { echo "contact-sheet: build the show first ($program is missing)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "contact-sheet: ffmpeg is not installed" >&2; exit 1; }

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$program" --data "$root/data" --mode "$size" --capture "$frames/" --fps 1 >/dev/null

count=$(find "$frames" -name 'frame_*.png' | wc -l)
rows=$(( (count + columns - 1) / columns ))
label="drawbox=y=ih-18:w=iw:h=18:color=black:t=fill"
if [ -f "$font" ]; then
  label="$label,drawtext=fontfile=$font:text='%{eif\:n\:d} s':x=4:y=h-15:fontsize=12:fontcolor=white"
fi
mkdir -p "$(dirname "$out")"
ffmpeg -loglevel error -y -framerate 1 -i "$frames/frame_%06d.png" \
  -vf "pad=iw+2:ih+20:1:1:color=0x202020,$label,tile=${columns}x${rows}" -frames:v 1 -update 1 "$out"
echo "contact sheet of $count seconds written to $out"
