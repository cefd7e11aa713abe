#!/bin/bash
# Quillan against ffmpeg, warm cache, best of RUNS.
# Usage: compare.sh QUILLAN_BENCH FILE [RUNS]
#   preview of a big AVI: Quillan's File Open (the index only) and its Play
#   against ffmpeg reading, scaling to the size Quillan draws at and
#   converting every picture.
# Usage: compare.sh QUILLAN_BENCH encode IN1 IN2 [RUNS]
#   three encodings side by side with ffmpeg's (outputs on /dev/shm): a
#   6000 kbit/s program stream of IN1, a Video CD and a q 8 intra video
#   stream of IN2; time ratios, Y PSNR of each output against the source, and
#   the peak memory of IN1's program stream over 375 and 750 pictures.
#   (IN1 big/rgb24_720x576.avi, IN2 big/avi_352x288_120s.avi of
#   tests/fixtures/make-big-avi.sh)
set -euo pipefail
BENCH=$1

source "$(dirname "$0")/../timing.sh"

# Y PSNR of an MPEG file's pictures against the AVI's. ffmpeg's outputs
# against the AVI in ffmpeg's own conversion; Quillan's (full range, BT.601
# factors) against the AVI converted so, in the coded domain. Both start at
# time 0, so that a stream whose first picture is stamped later (B pictures)
# is compared picture by picture.
psnr() {
  local a="[0:v]setpts=PTS-STARTPTS" b="[1:v]setpts=PTS-STARTPTS"
  local ours="$a,format=yuv420p[a];$b,format=yuv420p[b]"
  [ "$3" = full ] && ours="$a,setrange=full,format=yuvj420p[a];$b,scale=out_range=full:out_color_matrix=bt601,format=yuvj420p[b]"
  ffmpeg -nostdin -threads 2 -i "$1" -i "$2" -lavfi "$ours;[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.* y:\([0-9.inf]*\) .*/\1/p' | tail -1
}

if [ "${2:-}" = encode ]; then
  IN1=$3 IN2=$4
  RUNS=${5:-3}
  cat "$IN1" "$IN2" > /dev/null
  pair() {
    local name=$1 limit=$2 in=$3 qout=$4 fout=$5
    shift 5
    local qargs=() fargs=()
    while [ "$1" != "--" ]; do qargs+=("$1"); shift; done
    shift
    fargs=("$@")
    read -r qt qm < <(best "$BENCH" encode "$in" "$qout" "${qargs[@]}")
    read -r ft fm < <(best ffmpeg -nostdin -y -threads 1 -i "$in" "${fargs[@]}" "$fout")
    awk -v n="$name" -v q="$qt" -v f="$ft" -v l="$limit" -v qp="$(psnr "$qout" "$in" full)" \
      -v fp="$(psnr "$fout" "$in" limited)" \
      'BEGIN { printf "%s: quillan %.2fs ffmpeg %.2fs ratio=%.2f (limit %s) psnr_y quillan %s ffmpeg %s\n", n, q, f, q / f, l, qp, fp }'
  }
  pair program 3.0 "$IN1" /dev/shm/q.m2p /dev/shm/f.mpg --output program --cbr 6000 --model full -- \
    -pix_fmt yuv420p -c:v mpeg2video -b:v 6000k -minrate 6000k -maxrate 6000k -bufsize 1835k \
    -g 13 -bf 2 -c:a mp2 -b:a 224k -f vob
  pair vcd 3.0 "$IN2" /dev/shm/q.mpg /dev/shm/f.mpg --output vcd -- -target pal-vcd
  pair intra 2.0 "$IN2" /dev/shm/q.m2v /dev/shm/f.m2v --output video --q 8 --model fast -- \
    -an -pix_fmt yuv420p -c:v mpeg2video -q:v 8 -g 1 -f mpeg2video
  RUNS=1
  read -r _ m375 < <(best "$BENCH" encode "$IN1" /dev/shm/q.m2p --output program --cbr 6000 --frames 1-375)
  read -r _ m750 < <(best "$BENCH" encode "$IN1" /dev/shm/q.m2p --output program --cbr 6000 --frames 1-750)
  echo "peak_rss_kb frames 1-375: $m375, frames 1-750: $m750"
  rm -f /dev/shm/q.m2p /dev/shm/q.mpg /dev/shm/q.m2v /dev/shm/f.mpg /dev/shm/f.m2v
  exit 0
fi

FILE=$2
RUNS=${3:-3}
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
