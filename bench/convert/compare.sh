#!/bin/bash
# Times each conversion of convert_bench against ffmpeg -c copy doing the
# same job, side by side on a warm cache, outputs on /dev/shm.
# Usage: compare.sh CONVERT_BENCH PROGRAM_STREAM [RUNS]
# The transport stream inputs are made from the program stream first.
set -euo pipefail
BENCH=$1
PS=$2
RUNS=${3:-3}
OUT=/dev/shm/tesba_convert_bench
rm -rf "$OUT"
mkdir -p "$OUT"
trap 'rm -rf "$OUT"' EXIT
FF=(ffmpeg -nostdin -hide_banner -loglevel error -y)

cat "$PS" > /dev/null
"$BENCH" ps2ts "$PS" "$OUT/in.ts" > /dev/null
TS="$OUT/in.ts"

source "$(dirname "$0")/../timing.sh"

job() {  # job NAME MODE INPUT -- ffmpeg arguments
  local name=$1 mode=$2 in=$3
  shift 4
  read -r ft fm < <(best "${FF[@]}" -i "$in" "$@")
  read -r ot om < <(best "$BENCH" "$mode" "$in" "$OUT/o.mpg")
  read -r pt pm < <(best "$BENCH" "$mode" "$in" "$OUT/o.mpg" --progress)
  local sizes
  sizes=$("$BENCH" "$mode" "$in" "$OUT/o.mpg" | tail -1)
  awk -v n="$name" -v f="$ft" -v o="$ot" -v p="$pt" -v fm="$fm" -v om="$om" -v pm="$pm" -v s="$sizes" \
    'BEGIN { printf "%-7s ffmpeg=%.2fs ours=%.2fs ratio=%.2f with_progress=%.2fs ratio=%.2f  rss_kb ffmpeg=%d ours=%d/%d  %s\n",
             n, f, o, o / f, p, p / f, fm, om, pm, s }'
}

job ps2ts ps2ts "$PS" -- -map 0:v:0 -map 0:a:0 -c copy -f mpegts "$OUT/o.ts"
job ts2ps ts2ps "$TS" -- -map 0:v:0 -map 0:a:0 -c copy -f vob "$OUT/o.mpg"
job ts2es ts2es "$TS" -- -map 0:v:0 -c copy -f mpeg2video "$OUT/o.vbs" -map 0:a:0 -c copy -f mp2 "$OUT/o.abs"
job ts2pes ts2pes "$TS" -- -map 0:v:0 -c copy -f mpeg2video "$OUT/o.vbs" -map 0:a:0 -c copy -f mp2 "$OUT/o.abs"
job ps2es ps2es "$PS" -- -map 0:v:0 -c copy -f mpeg2video "$OUT/o.V00" -map 0:a:0 -c copy -f mp2 "$OUT/o.A00" -map 0:a:1 -c copy -f ac3 "$OUT/o.AC0"
job ps2pes ps2pes "$PS" -- -map 0:v:0 -c copy -f mpeg2video "$OUT/o.V00" -map 0:a:0 -c copy -f mp2 "$OUT/o.A00" -map 0:a:1 -c copy -f ac3 "$OUT/o.AC0"
