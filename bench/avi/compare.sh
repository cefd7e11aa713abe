#!/bin/bash
# Reading every picture of a big AVI against cat reading the file, warm
# cache, best of RUNS: the reads' seconds avi_bench prints (its wall time also
# holds the DrawDib pass) against cat's wall time; with the peak memory of each.
# Usage: compare.sh AVI_BENCH FILE [RUNS]   (FILE: tests/fixtures/make-big-avi.sh)
set -euo pipefail
BENCH=$1
FILE=$2
RUNS=${3:-3}

source "$(dirname "$0")/../timing.sh"

cat "$FILE" > /dev/null
read -r ct cm < <(best sh -c 'cat "$0" > /dev/null' "$FILE")
read -r wt om < <(best "$BENCH" "$FILE" --frames)
reads=999999
for ((i = 0; i < RUNS; i++)); do
  out=$("$BENCH" "$FILE" --frames)
  r=$(echo "$out" | sed -n 's/.*seconds=\([0-9.]*\).*/\1/p')
  reads=$(awk -v a="$r" -v b="$reads" 'BEGIN { print (a < b) ? a : b }')
done
echo "$out"
awk -v c="$ct" -v o="$reads" -v w="$wt" -v cm="$cm" -v om="$om" -v s="$(stat -c %s "$FILE")" \
  'BEGIN { printf "bytes=%d cat=%.3fs avi_bench_reads=%.3fs ratio=%.2f (wall with DrawDib %.2fs) rss_kb cat=%d avi_bench=%d\n", s, c, o, o / c, w, cm, om }'
