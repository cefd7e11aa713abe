#!/bin/bash
# Preview of a big AVI against ffmpeg, warm cache, best of RUNS: Quillan's
# File Open (the index only) and its Play against ffmpeg reading, scaling to
# the size Quillan draws at and converting every picture.
# Usage: compare.sh QUILLAN_BENCH FILE [RUNS]   (FILE: tests/fixtures/make-big-avi.sh)
set -euo pipefail
BENCH=$1
FILE=$2
RUNS=${3:-3}

source "$(dirname "$0")/../timing.sh"

cat "$FILE" > /dev/null
best_open=999999 best_fps=0
for ((i = 0; i < RUNS; i++)); do
  out=$("$BENCH" preview "$FILE" | tail -1)
  o=$(echo "$out" | sed -n 's/.*open_ms=\([0-9.]*\).*/\1/p')
  f=$(echo "$out" | sed -n 's/.*play_fps=\([0-9.]*\).*/\1/p')
  best_open=$(awk -v a="$o" -v b="$best_open" 'BEGIN { print (a < b) ? a : b }')
  best_fps=$(awk -v a="$f" -v b="$best_fps" 'BEGIN { print (a > b) ? a : b }')
done
echo "$out"
pictures=$(echo "$out" | sed -n 's/.*pictures=\([0-9]*\).*/\1/p')
view=$(echo "$out" | sed -n 's/.*view=\([0-9]*x[0-9]*\).*/\1/p')
w=${view%x*} h=${view#*x}
read -r ft fm < <(best ffmpeg -nostdin -threads 1 -i "$FILE" -map 0:v:0 \
  -vf "scale=$w:$h:flags=neighbor" -pix_fmt bgr24 -f null -)
awk -v o="$best_open" -v q="$best_fps" -v p="$pictures" -v t="$ft" -v v="$view" \
  'BEGIN { f = p / t; printf "open_ms=%.1f (limit 500) play_fps=%.2f ffmpeg_fps=%.2f (%.2fs, view %s) ratio=%.2f (goal >= 0.5)\n", o, q, f, t, v, q / f }'
