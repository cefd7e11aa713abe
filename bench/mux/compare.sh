#!/bin/bash
# Times mux_bench --format mpeg2 against ffmpeg -c copy -f vob and mplex -f 3
# on the same two elementary streams, side by side on a warm cache, outputs
# on /dev/shm; checks first that our output carries both streams byte for
# byte. Then times the other formats. Prints wall times, ratios and peak RSS.
# Usage: compare.sh MUX_BENCH VIDEO AUDIO [RUNS]
set -euo pipefail
BENCH=$1
VIDEO=$2
AUDIO=$3
RUNS=${4:-3}
OUT=/dev/shm/tesba_mux_bench
rm -rf "$OUT"
mkdir -p "$OUT"
trap 'rm -rf "$OUT"' EXIT
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)
cat "$VIDEO" "$AUDIO" > /dev/null

source "$(dirname "$0")/../timing.sh"

"$BENCH" "$VIDEO" "$AUDIO" "$OUT/o.mpg" --format mpeg2 | tail -1
"${FF[@]}" -i "$OUT/o.mpg" -map 0:v -c copy -f mpeg2video "$OUT/check.m2v"
"${FF[@]}" -i "$OUT/o.mpg" -map 0:a -c copy -f mp2 "$OUT/check.mp2"
cmp "$VIDEO" "$OUT/check.m2v" && cmp "$AUDIO" "$OUT/check.mp2" && echo "check 1: both streams byte-identical"
rm -f "$OUT"/check.*

read -r ot om < <(best "$BENCH" "$VIDEO" "$AUDIO" "$OUT/o.mpg" --format mpeg2)
read -r ft fm < <(best "${FF[@]}" -i "$VIDEO" -i "$AUDIO" -map 0:v -map 1:a -c copy -f vob "$OUT/o.vob")
read -r mt mm < <(best mplex -v 0 -f 3 -o "$OUT/o.mplex" "$VIDEO" "$AUDIO")
awk -v o="$ot" -v f="$ft" -v m="$mt" -v om="$om" -v fm="$fm" -v mm="$mm" 'BEGIN {
  faster = (f < m) ? f : m
  printf "mpeg2: ours=%.2fs ffmpeg=%.2fs mplex=%.2fs ratio_to_faster=%.2f  rss_kb ours=%d ffmpeg=%d mplex=%d\n",
         o, f, m, o / faster, om, fm, mm }'
for fmt in mpeg1 vcd vcd2 ts; do
  read -r t m < <(best "$BENCH" "$VIDEO" "$AUDIO" "$OUT/o.$fmt" --format "$fmt")
  printf "%s: ours=%.2fs rss_kb=%d\n" "$fmt" "$t" "$m"
done
