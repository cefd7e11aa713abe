#!/bin/bash
# Side by side on one file (default tests/fixtures/big/m2v_720x576.m2v, from
# make-big.sh): decode_bench with the vector kernels, with --plain, and with
# --bgr /dev/null, against ffmpeg -threads 1 decoding to planes and to 24-bit
# pictures. Prints each run's seconds (decode_bench: decoding time; ffmpeg:
# its rtime), the ratios and the peak RSS of every run. With RUNS above 1 the
# five runs repeat RUNS times in turn and the medians follow (on a shared
# machine single runs vary widely).
# Usage: bench/decode/compare.sh [FILE] [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
file=${1:-$here/tests/fixtures/big/m2v_720x576.m2v}
bench=${2:-$here/build}/bin/decode_bench
[ -f "$file" ] || { echo "missing $file (run tests/fixtures/make-big.sh)"; exit 2; }
[ -x "$bench" ] || { echo "missing $bench (build decode_bench)"; exit 2; }

# Runs a command under /usr/bin/time; prints "seconds rss_kb".
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f "RSS %M" "$@" > "$log.out" 2> "$log" || { cat "$log" "$log.out"; exit 1; }
  local rss seconds
  rss=$(awk '/^RSS/ {print $2}' "$log")
  if grep -q "seconds=" "$log.out"; then
    seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' "$log.out" | tail -1)
  else
    seconds=$(sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' "$log" | tail -1)
  fi
  rm -f "$log" "$log.out"
  echo "$seconds $rss"
}

ratio() { python3 -c "print(f'{$1 / $2:.3f}')"; }
median() { python3 -c "import statistics, sys; print(f'{statistics.median(float(v) for v in sys.argv[1:]):.3f}')" "$@"; }

runs=${3:-1}
declare -a ff ours plain ffbgr bgr
for ((i = 0; i < runs; i++)); do
  read -r ff_s ff_rss < <(measure ffmpeg -nostdin -threads 1 -benchmark -i "$file" -f null -)
  read -r ours_s ours_rss < <(measure "$bench" "$file")
  read -r plain_s plain_rss < <(measure "$bench" "$file" --plain)
  read -r ffbgr_s ffbgr_rss < <(measure ffmpeg -nostdin -threads 1 -benchmark -i "$file" -pix_fmt bgr24 -f null -)
  read -r bgr_s bgr_rss < <(measure "$bench" "$file" --bgr /dev/null)
  ff+=("$ff_s"); ours+=("$ours_s"); plain+=("$plain_s"); ffbgr+=("$ffbgr_s"); bgr+=("$bgr_s")
  [ "$runs" -gt 1 ] && echo "run $((i + 1)):"
  echo "ffmpeg planes:      seconds=$ff_s rss_kb=$ff_rss"
  echo "decode_bench:       seconds=$ours_s rss_kb=$ours_rss ratio=$(ratio "$ours_s" "$ff_s")"
  echo "decode_bench plain: seconds=$plain_s rss_kb=$plain_rss ratio=$(ratio "$plain_s" "$ff_s")"
  echo "ffmpeg bgr24:       seconds=$ffbgr_s rss_kb=$ffbgr_rss"
  echo "decode_bench bgr:   seconds=$bgr_s rss_kb=$bgr_rss ratio=$(ratio "$bgr_s" "$ffbgr_s")"
done
if [ "$runs" -gt 1 ]; then
  m_ff=$(median "${ff[@]}"); m_ours=$(median "${ours[@]}"); m_plain=$(median "${plain[@]}")
  m_ffbgr=$(median "${ffbgr[@]}"); m_bgr=$(median "${bgr[@]}")
  echo "medians of $runs runs:"
  echo "ffmpeg planes:      seconds=$m_ff"
  echo "decode_bench:       seconds=$m_ours ratio=$(ratio "$m_ours" "$m_ff")"
  echo "decode_bench plain: seconds=$m_plain ratio=$(ratio "$m_plain" "$m_ff")"
  echo "ffmpeg bgr24:       seconds=$m_ffbgr"
  echo "decode_bench bgr:   seconds=$m_bgr ratio=$(ratio "$m_bgr" "$m_ffbgr")"
fi
