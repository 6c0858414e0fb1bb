#!/usr/bin/env bash
# Renders the show into one video as several captures at once, on this machine or on many, and joins
# them. The range is cut on frame boundaries; each piece is `show --headless --capture` of its own run,
# started by GNU parallel; the pieces are joined frame for frame with ffmpeg's concat demuxer and the
# music is muxed once for the whole range.
#
#   tools/parallel-capture.sh OUT.mp4 [--jobs N] [--hosts FILE] [--mode WxH] [--fps N] [--start S]
#                             [--end S] [--multisample N]
#
# --jobs N: pieces run at once here (default: the number of cores), or on each machine with --hosts.
# --hosts FILE: parallel's --sshloginfile; every machine needs the program and the data at the same
# path as here (a shared folder, or copied there); the pieces come back over ssh.
# Exit statuses as for `show --capture`: 0 complete, 2 a bad option, 255 a piece or the join failed,
# 130 or 143 when SIGINT or SIGTERM cut it off. The video is written under a temporary name beside OUT
# and renamed when complete; a capture that does not complete leaves nothing behind.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${SHOW_PROGRAM:-$root/build/release/app/show}
data=$root/data
music=$data/brumvale/orvel-tuv-kx2008.mp3

usage() {
  sed -n '7,8p' "$0" | sed 's/^# *//'
  exit 2
}
refuse() {
  echo "parallel-capture: $*" >&2
  exit 2
}
number() { [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; }

[ $# -ge 1 ] || usage
out=$1
shift
case "$out" in
  -*) usage ;;
  */) refuse "$out is a folder; give a video file such as show.mp4" ;;
esac
[[ $out = /* ]] || out=$PWD/$out

jobs=$(nproc) hosts="" fps=60 start=0 end="" show_options=()
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || refuse "$1 needs a value"
  case "$1" in
    --jobs) [[ $2 =~ ^[1-9][0-9]*$ ]] || refuse "--jobs needs a whole number of at least 1, not '$2'"; jobs=$2 ;;
    --hosts) [ -r "$2" ] || refuse "--hosts: cannot read $2"; hosts=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") ;;
    --fps) [[ $2 =~ ^[1-9][0-9]*$ ]] || refuse "--fps needs a whole number of at least 1, not '$2'"; fps=$2 ;;
    --start) number "$2" || refuse "--start needs seconds, not '$2'"; start=$2 ;;
    --end) number "$2" || refuse "--end needs seconds, not '$2'"; end=$2 ;;
    --mode | --multisample) show_options+=("$1" "$2") ;;
    *) refuse "unknown option $1 (see the top of $0)" ;;
  esac
  shift 2
done
[ -x "$program" ] || refuse "no show program at $program (build it first: ./run.sh or cmake --build)"
command -v parallel >/dev/null || refuse "GNU parallel is missing (apt-get install parallel)"

# The music's length as the show decodes it: the file's own duration counts the encoder's padding too.
rate=$(ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate -of csv=p=0 "file:$music")
bytes=$(ffmpeg -v error -i "file:$music" -f s16le -ac 1 - | wc -c)
if [ -z "$rate" ] || [ "${bytes:-0}" -eq 0 ]; then
  echo "parallel-capture: the music $music cannot be read; nothing captured" >&2
  exit 255
fi
length=$(awk -v b="$bytes" -v r="$rate" 'BEGIN { printf "%.6f", b / 2 / r }')
# A range past the music ends with the music.
[ -n "$end" ] && awk -v e="$end" -v l="$length" 'BEGIN { exit !(e < l) }' || end=$length
awk -v s="$start" -v e="$end" -v l="$length" 'BEGIN { exit !(s < l && e > s) }' ||
  refuse "the range $start to $end s is empty or starts past the end of the music ($length s)"

# The frames of the range, as one capture counts them, and the pieces: each starts on a frame whose
# music position is a whole audio frame, so that every piece's clock lands where one capture's would.
hosts_count=1
[ -z "$hosts" ] || hosts_count=$(grep -cv '^[[:space:]]*\(#\|$\)' "$hosts")
pieces=$((jobs * (hosts_count > 0 ? hosts_count : 1)))
plan=$(awk -v s="$start" -v e="$end" -v f="$fps" -v r="$rate" -v p="$pieces" 'function gcd(a, b) {
    while (b) { t = b; b = a % b; a = t } return a }
  BEGIN {
    n = (e - s) * f - 1e-6; frames = n > int(n) ? int(n) + 1 : int(n); if (frames < 1) frames = 1
    step = f / gcd(r, f)
    size = int((frames + p * step - 1) / (p * step)) * step
    for (a = 0; a < frames; a = b) {
      b = a + size; if (b > frames) b = frames
      printf "%.9f %.9f %d\n", s + a / f, s + b / f, b - a
    }
  }')
frames=$(awk '{ n += $3 } END { print n }' <<<"$plan")

folder=$(dirname "$out")
name=$(basename "$out")
[ -d "$folder" ] || refuse "the folder $folder does not exist"
work=$(mktemp -d "$folder/.$name.pieces-XXXXXX") || exit 255
video=""
cleanup() {
  rm -rf "$work"
  [ -z "$video" ] || rm -f "$video"
}
trap cleanup EXIT

i=0
while read -r from to count; do
  printf '%s\t%s\t%s\t%s\n' "$(printf '%s/piece-%04d.mp4' "$work" "$i")" "$from" "$to" "$count"
  i=$((i + 1))
done <<<"$plan" >"$work/pieces"
echo "parallel-capture: $frames frames in $i pieces, $jobs at once$([ -z "$hosts" ] || echo " on each of $hosts_count machines")"

remote=()
[ -z "$hosts" ] || remote=(--sshloginfile "$hosts" --return {1} --cleanup)
command="mkdir -p $(printf %q "$work") && cd $(printf %q "$data") && $(printf %q "$program") --headless"
command+=" $(printf '%q ' "${show_options[@]}")--fps $fps --capture {1} --start {2} --end {3} >/dev/null 2>{1}.log"
bar=()
[ ! -t 2 ] || bar=(--bar)
# In a process group of its own, so that a signal reaches every piece at once.
setsid parallel --will-cite --halt now,fail=1 --jobs "$jobs" --colsep '\t' "${bar[@]}" "${remote[@]}" "$command" \
  :::: "$work/pieces" &
runner=$!
joiner=""
signal=0
stop() {
  signal=$1
  kill -TERM -- "-$runner" 2>/dev/null
  [ -z "$joiner" ] || kill -TERM "$joiner" 2>/dev/null
}
trap 'stop 2' INT
trap 'stop 15' TERM
# Waits for a background step; a signal's trap ends the wait early, so wait again until it has ended.
finish() {
  local status
  wait "$1"
  status=$?
  while kill -0 "$1" 2>/dev/null; do wait "$1"; done
  if [ "$signal" -ne 0 ]; then
    echo "parallel-capture: interrupted by SIG$([ "$signal" -eq 2 ] && echo INT || echo TERM); nothing is left under $out" >&2
    exit $((128 + signal))
  fi
  return "$status"
}
finish "$runner"
status=$?
if [ "$status" -ne 0 ]; then
  for log in "$work"/*.log; do [ -s "$log" ] && tr '\r' '\n' <"$log" | grep -v '^capture' >&2; done
  echo "parallel-capture: a piece failed; nothing is left under $out" >&2
  [ "$status" -eq 2 ] && exit 2
  exit 255
fi

# The pieces' pictures alone: their music starts a little before the first frame, which would shift
# every joined frame by that much. Each lasts exactly its frames.
while IFS=$'\t' read -r piece _ _ count; do
  if ! ffmpeg -hide_banner -loglevel error -y -nostdin -i "file:$piece" -map 0:v -c copy "file:$piece.video.mp4"; then
    echo "parallel-capture: ffmpeg could not read the piece $piece; nothing is left under $out" >&2
    exit 255
  fi
  printf "file '%s'\nduration %s\n" "$piece.video.mp4" "$(awk -v n="$count" -v f="$fps" 'BEGIN { printf "%.9f", n / f }')"
done <"$work/pieces" >"$work/list"
video=$(mktemp --suffix=".${name##*.}" "$folder/.$name.partial-XXXXXX") || exit 255
ffmpeg -hide_banner -loglevel error -y -nostdin -f concat -safe 0 -i "$work/list" -ss "$start" \
  -i "file:$music" -map 0:v -map 1:a -c:v copy -c:a aac -b:a 192k -shortest -movflags +faststart \
  "file:$video" &
joiner=$!
if ! finish "$joiner"; then
  echo "parallel-capture: ffmpeg could not join the pieces; nothing is left under $out" >&2
  exit 255
fi
# As the umask says, not the private mode of a temporary file.
chmod "$(umask -S | tr -d x)" "$video"
mv -f "$video" "$out" || exit 255
video=""
echo "parallel-capture: wrote $out ($frames frames)"
