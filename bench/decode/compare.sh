#!/bin/bash
# Side by side on each file (default: the three streams of
# tests/fixtures/make-decode-speed.sh): decode_bench with the vector kernels,
# with --plain, and with --bgr /dev/null, against libmpeg2 (mpeg2dec -o null)
# and ffmpeg -threads 1 decoding to planes and to 24-bit pictures. Prints each
# run's seconds (decode_bench: decoding time; mpeg2dec: the time it reports;
# ffmpeg: its rtime), the peak RSS of every run, and per file the medians and
# the ratios decode_bench / mpeg2dec, decode_bench / ffmpeg and
# decode_bench --bgr / ffmpeg bgr24. The runs of one file take turns, RUNS
# times (on a shared machine single runs vary widely).
# Usage: bench/decode/compare.sh [FILE] [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
big=$here/tests/fixtures/big
if [ -n "${1:-}" ]; then
  files=("$1")
else
  files=("$big/m2v_720x576_10M_noise.m2v" "$big/m2v_720x576_6M.m2v" "$big/m1v_352x288_1150k.m1v")
fi
bench=${2:-$here/build}/bin/decode_bench
runs=${3:-5}
for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "missing $f (run tests/fixtures/make-decode-speed.sh)"; exit 2; }
done
[ -x "$bench" ] || { echo "missing $bench (build decode_bench)"; exit 2; }
command -v mpeg2dec > /dev/null || { echo "missing mpeg2dec (Debian package mpeg2dec)"; exit 2; }

# Runs a command under /usr/bin/time; prints "seconds rss_kb".
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f "RSS %M" "$@" > "$log.out" 2> "$log" || { cat "$log" "$log.out"; exit 1; }
  local rss seconds
  rss=$(awk '/^RSS/ {print $2}' "$log")
  if grep -q "seconds=" "$log.out"; then
    seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$log.out" | tail -1)
  elif grep -q "frames decoded in" "$log" "$log.out"; then
    seconds=$(cat "$log" "$log.out" | sed -n 's/.*frames decoded in \([0-9.]*\) seconds.*/\1/p' | tail -1)
  else
    seconds=$(sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' "$log" | tail -1)
  fi
  rm -f "$log" "$log.out"
  echo "$seconds $rss"
}

ratio() { python3 -c "print(f'{$1 / $2:.3f}')"; }
median() { python3 -c "import statistics, sys; print(f'{statistics.median(float(v) for v in sys.argv[1:]):.3f}')" "$@"; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for file in "${files[@]}"; do
  echo "== $(basename "$file")"
  declare -a ff=() lm=() ours=() plain=() ffbgr=() bgr=()
  for ((i = 0; i < runs; i++)); do
    read -r ff_s ff_rss < <(measure ffmpeg -nostdin -threads 1 -benchmark -i "$file" -f null -)
    read -r lm_s lm_rss < <(measure mpeg2dec -o null "$file")
    read -r ours_s ours_rss < <(measure "$bench" "$file")
    read -r plain_s plain_rss < <(measure "$bench" "$file" --plain)
    read -r ffbgr_s ffbgr_rss < <(measure ffmpeg -nostdin -y -threads 1 -benchmark -i "$file" \
      -pix_fmt bgr24 -f rawvideo /dev/null)
    read -r bgr_s bgr_rss < <(measure "$bench" "$file" --bgr /dev/null)
    ff+=("$ff_s"); lm+=("$lm_s"); ours+=("$ours_s"); plain+=("$plain_s")
    ffbgr+=("$ffbgr_s"); bgr+=("$bgr_s")
    echo "run $((i + 1)): ffmpeg=$ff_s ($ff_rss KB) mpeg2dec=$lm_s ($lm_rss KB)" \
      "decode_bench=$ours_s ($ours_rss KB) plain=$plain_s ($plain_rss KB)" \
      "ffmpeg_bgr24=$ffbgr_s ($ffbgr_rss KB) decode_bench_bgr=$bgr_s ($bgr_rss KB)"
  done
  m_ff=$(median "${ff[@]}"); m_lm=$(median "${lm[@]}"); m_ours=$(median "${ours[@]}")
  m_plain=$(median "${plain[@]}"); m_ffbgr=$(median "${ffbgr[@]}"); m_bgr=$(median "${bgr[@]}")
  echo "medians of $runs: ffmpeg=$m_ff mpeg2dec=$m_lm decode_bench=$m_ours plain=$m_plain" \
    "ffmpeg_bgr24=$m_ffbgr decode_bench_bgr=$m_bgr"
  echo "ratios: decode_bench/mpeg2dec=$(ratio "$m_ours" "$m_lm") (goal <= 0.9)" \
    "decode_bench/ffmpeg=$(ratio "$m_ours" "$m_ff") (goal <= 0.8)" \
    "bgr/ffmpeg_bgr24=$(ratio "$m_bgr" "$m_ffbgr") (goal <= 0.8)" \
    "plain/ffmpeg=$(ratio "$m_plain" "$m_ff")"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
