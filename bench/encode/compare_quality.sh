#!/bin/bash
# Quality at equal size against ffmpeg's MPEG-2 encoder: MPEG-2, IBBP, GOP 12.
# For each source, ours at q 4, 8, 16 and with a mean picture size of
# w h / 25 bytes (shared out by picture type); ffmpeg at the -q:v values
# around our size, its PSNR interpolated in log bytes at our size.
# Mean luma PSNR against the source, from yuv_psnr.
#   compare_quality.sh BIN_DIR [WORK_DIR]
set -euo pipefail
BIN=$1
WORK=${2:-$(mktemp -d)}
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WORK"
FF=(ffmpeg -nostdin -v error -y -threads 1)
make_sources() {
  "${FF[@]}" -f lavfi -i testsrc2=size=$1:rate=25 -frames:v 48 -pix_fmt yuv420p \
      -f yuv4mpegpipe "$WORK/moving_$2.y4m"
  "${FF[@]}" -f lavfi -i testsrc2=size=$1:rate=25 -f lavfi -i smptebars=size=$1:rate=25 \
      -filter_complex "[0]trim=end_frame=18[a];[1]trim=end_frame=30,setpts=PTS-STARTPTS[b];[a][b]concat=n=2:v=1[v]" \
      -map "[v]" -pix_fmt yuv420p -f yuv4mpegpipe "$WORK/cut_$2.y4m"
}
make_sources 352x288 cif
make_sources 720x576 d1
psnr() {  # stream source w h
  "${FF[@]}" -i "$1" -fps_mode passthrough -f rawvideo -pix_fmt yuv420p "$WORK/dec.yuv"
  "${FF[@]}" -i "$2" -f rawvideo "$WORK/src.yuv"
  "$BIN/yuv_psnr" "$WORK/dec.yuv" "$WORK/src.yuv" "$3" "$4" | sed 's/.*mean_y=\([0-9.]*\).*/\1/'
}
printf "%-14s %-18s %10s %8s %10s %8s\n" source ours bytes psnr ffmpeg_psnr delta
for src in moving_cif cut_cif moving_d1 cut_d1; do
  case $src in *cif) w=352 h=288 ;; *) w=720 h=576 ;; esac
  # ffmpeg's curve
  : > "$WORK/curve.txt"
  for q in 1 2 3 4 5 6 8 10 12 14 17 20 24 31; do
    "${FF[@]}" -i "$WORK/$src.y4m" -c:v mpeg2video -g 12 -bf 2 -qmin 1 -q:v $q "$WORK/ff.m2v"
    echo "$(stat -c %s "$WORK/ff.m2v") $(psnr "$WORK/ff.m2v" "$WORK/$src.y4m" $w $h)" >> "$WORK/curve.txt"
  done
  frames=$(grep -c FRAME "$WORK/$src.y4m")
  for run in "--q 4" "--q 8" "--q 16" "--target-bytes $((w * h / 25))"; do
    "$BIN/encode_bench" "$WORK/$src.y4m" "$WORK/ours.m2v" $run > /dev/null
    bytes=$(stat -c %s "$WORK/ours.m2v")
    ours=$(psnr "$WORK/ours.m2v" "$WORK/$src.y4m" $w $h)
    theirs=$(python3 - "$bytes" "$WORK/curve.txt" <<'PY'
import math, sys
size = float(sys.argv[1])
pts = sorted((float(a), float(b)) for a, b in (l.split() for l in open(sys.argv[2])))
for (s0, p0), (s1, p1) in zip(pts, pts[1:]):
    if s0 <= size <= s1:
        t = (math.log(size) - math.log(s0)) / (math.log(s1) - math.log(s0))
        print("%.3f" % (p0 + t * (p1 - p0))); break
else:
    print("nan")
PY
)
    delta=$(python3 -c "print('%.2f' % ($ours - $theirs))" 2>/dev/null || echo nan)
    printf "%-14s %-18s %10s %8s %10s %8s\n" "$src" "$run" "$bytes" "$ours" "$theirs" "$delta"
  done
done
