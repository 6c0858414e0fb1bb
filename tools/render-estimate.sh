#!/usr/bin/env bash
# Says how long a headless render of the show with these options takes on this machine, timed on a
# short sample rendered the same way, and how to make it shorter. Run in the data folder:
#   tools/render-estimate.sh PROGRAM [show's options]
# Prints nothing when the sample cannot be rendered; the render itself then says what is wrong.
set -uo pipefail

program=$1
shift
fps=60 start=0 end="" mode=1280x720
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --fps) fps=${args[i + 1]} ;;
    --start) start=${args[i + 1]} ;;
    --end) end=${args[i + 1]} ;;
    --mode) mode=${args[i + 1]} ;;
  esac
done
if [ -z "$end" ]; then
  end=$(ffprobe -v error -show_entries format=duration -of csv=p=0 brumvale/orvel-tuv-kx2008.mp3 2>/dev/null) ||
    exit 0
fi

# About forty frames spread over the range from a tenth of the way in (20 s into the whole show: the
# terrain, the particles, googly and the sphere pass by, each with its own cost), rendered and encoded as
# the render will be. The rate is timed between the capture's progress lines (every half second), past
# the start-up and the first frame, for eight seconds at most.
read -r sample_start sample_fps < <(awk -v s="$start" -v e="$end" 'BEGIN {
  a = s + (e - s) / 10; f = 40 / (e - a); f = f > int(f) ? int(f) + 1 : int(f)
  printf "%.3f %d\n", a, f < 1 ? 1 : f }')
sample=$(mktemp -d) || exit 0
trap 'rm -rf "$sample"' EXIT
exec {progress}< <("$program" --headless "$@" --capture "$sample/sample.mp4" --start "$sample_start" --end "$end" --fps "$sample_fps" 2>&1 >/dev/null)
runner=$!
first="" last="" first_time="" last_time=""
while IFS= read -r -d $'\r' -u "$progress" line; do
  [[ $line =~ ^capture:\ frame\ ([0-9]+)/ ]] || continue
  last=${BASH_REMATCH[1]} last_time=$(date +%s.%N)
  [ -n "$first" ] || { first=$last first_time=$last_time; continue; }
  if awk -v a="$first_time" -v b="$last_time" 'BEGIN { exit !(b - a >= 8) }'; then
    kill -TERM "$runner" 2>/dev/null
    break
  fi
done
exec {progress}<&-
wait "$runner" 2>/dev/null
[ -n "$first" ] && [ "$last" -gt "$first" ] || exit 0
rate=$(awk -v n="$((last - first))" -v a="$first_time" -v b="$last_time" 'BEGIN { printf "%.3f", n / (b - a) }')

awk -v s="$start" -v e="$end" -v f="$fps" -v rate="$rate" -v mode="$mode" 'BEGIN {
  frames = (e - s) * f; if (frames > int(frames)) frames = int(frames) + 1
  perFrame = 1 / rate
  minutes = frames * perFrame / 60
  took = minutes < 1.5 ? "about a minute" : sprintf("about %.0f minutes", minutes)
  printf "run.sh: %d frames at %s, %s frames a second: %s on this machine (%.1f frames a second).\n",
    frames, mode, f, took, 1 / perFrame
  printf "run.sh: shorter: ./run.sh --mode 640x360 --fps 30 (a quarter of the pixels, half the frames), --end 60 for\n"
  printf "        the first minute, or several cores and machines at once with tools/parallel-capture.sh (README).\n"
}'
