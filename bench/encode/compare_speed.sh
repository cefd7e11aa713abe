#!/bin/bash
# Speed of encode_bench against ffmpeg's MPEG-2 encoder on one thread: q 8,
# IBBP, GOP 12, input and output in /dev/shm; process wall time, median of 3;
# then the plain kernels, and peak memory at half and all of the pictures.
#   compare_speed.sh BIN_DIR [INPUT.y4m, default /dev/shm/encode_720x576_500.y4m]
set -euo pipefail
BIN=$1
IN=${2:-/dev/shm/encode_720x576_500.y4m}
[ -f "$IN" ] || "$(dirname "$0")/../../tests/fixtures/make-big-encode.sh" "$(dirname "$IN")"
OUT=$(dirname "$IN")/encode_speed_out.m2v
median() { sort -n | sed -n 2p; }
wall() { /usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1; }
runs() { for i in 1 2 3; do wall "$@" | cut -d' ' -f1; done | median; }
ours=$(runs "$BIN/encode_bench" "$IN" "$OUT" --q 8)
plain=$(runs "$BIN/encode_bench" "$IN" "$OUT" --q 8 --plain)
ff=$(runs ffmpeg -nostdin -v error -y -threads 1 -i "$IN" -c:v mpeg2video -g 12 -bf 2 -qscale:v 8 "$OUT")
echo "encode_bench sse2:  ${ours} s"
echo "encode_bench plain: ${plain} s"
echo "ffmpeg -threads 1:  ${ff} s"
python3 -c "print('ratio sse2 %.2f, plain %.2f' % ($ours / $ff, $plain / $ff))"
half=${IN/_500./_250.}
[ -f "$half" ] && echo "peak memory KB: 250 pictures $(wall "$BIN/encode_bench" "$half" "$OUT" | cut -d' ' -f2), all $(wall "$BIN/encode_bench" "$IN" "$OUT" | cut -d' ' -f2)"
rm -f "$OUT"
