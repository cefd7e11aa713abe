#!/bin/bash
# Times cut_bench against ffmpeg -c copy doing the same job, side by side on a
# warm cache, outputs on /dev/shm, median of RUNS runs:
#   copy  the whole MPEG-2 stream (R = 0) against ffmpeg -c copy -f mpeg2video
#   audio the whole MP2 stream against ffmpeg -c:a copy -f mp2
#   cut   one range with a head of 3 and a tail of 2 re-encoded pictures:
#         ms per re-encoded picture = (cut - copy of the same span) / R
#   rss   peak memory of copies of 60 s and 300 s
# Usage: compare.sh CUT_BENCH BIG_M2V BIG_MP2 [RUNS]
# (inputs from tests/fixtures/make-big.sh: big/m2v_720x576.m2v, big/mp2_48k_60min.mp2)
set -euo pipefail
BENCH=$1
M2V=$2
MP2=$3
RUNS=${4:-5}
OUT=/dev/shm/tesba_cut_bench
rm -rf "$OUT"
mkdir -p "$OUT"
trap 'rm -rf "$OUT"' EXIT
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)

cat "$M2V" "$MP2" > /dev/null

source "$(dirname "$0")/../timing.sh"

count() {  # packets (pictures or frames) of stream 0 by ffprobe
  ffprobe -v error -select_streams 0 -count_packets -show_entries stream=nb_read_packets \
    -of default=nk=1:nw=1 "$1" | head -1
}

N=$(count "$M2V")
F=$(count "$MP2")
read -r ft fm < <(median "${FF[@]}" -i "$M2V" -c copy -f mpeg2video "$OUT/o.ff")
read -r ot om < <(median "$BENCH" "$M2V" "$OUT/o.m2v" --video 0 --first 0 --last $((N - 1)))
line=$("$BENCH" "$M2V" "$OUT/o.m2v" --video 0 --first 0 --last $((N - 1)) | tail -1)
awk -v f="$ft" -v o="$ot" -v fm="$fm" -v om="$om" -v s="$line" 'BEGIN {
  printf "copy   ffmpeg=%.2fs ours=%.2fs ratio=%.2f  rss_kb ffmpeg=%d ours=%d  %s\n", f, o, o / f, fm, om, s }'

read -r fa fam < <(median "${FF[@]}" -i "$MP2" -c:a copy -f mp2 "$OUT/o.ff")
read -r oa oam < <(median "$BENCH" "$MP2" "$OUT/o.mp2" --audio 0 --first 0 --last $((F - 1)))
line=$("$BENCH" "$MP2" "$OUT/o.mp2" --audio 0 --first 0 --last $((F - 1)) | tail -1)
awk -v f="$fa" -v o="$oa" -v fm="$fam" -v om="$oam" -v s="$line" 'BEGIN {
  printf "audio  ffmpeg=%.2fs ours=%.2fs ratio=%.2f  rss_kb ffmpeg=%d ours=%d  %s\n", f, o, o / f, fm, om, s }'

# Open GOPs of 12 (I at 12k): B4 B5 P6 is a head of 3; P(12k+6) B B a tail of 2.
A=4
B=$(( (N - 13) / 12 * 12 + 8 ))
if line=$("$BENCH" "$M2V" "$OUT/o.m2v" --video 0 --first $A --last $B | tail -1) &&
   [[ $line == pictures=* ]]; then
  read -r ct cm < <(median "$BENCH" "$M2V" "$OUT/o.m2v" --video 0 --first $A --last $B)
  awk -v c="$ct" -v o="$ot" -v n="$N" -v a="$A" -v b="$B" -v s="$line" 'BEGIN {
    split(s, kv, /[ =]/); r = kv[4]
    span = o * (b - a + 1) / n
    printf "cut    %d..%d ours=%.2fs copy_of_span=%.2fs ms_per_reencoded=%.1f  %s\n", a, b, c, span, (c - span) * 1000 / r, s }'
else
  echo "cut    $A..$B not available: $line"
fi

for secs in 60 300; do
  last=$(( secs * 25 / 12 * 12 - 3 ))  # a P picture: nothing re-encoded
  (( last < N )) || last=$((N - 1))
  read -r t m < <(median "$BENCH" "$M2V" "$OUT/o.m2v" --video 0 --first 0 --last $last)
  echo "rss    ${secs}s pictures=$((last + 1)) seconds=$t peak_rss_kb=$m"
done
