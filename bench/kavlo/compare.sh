#!/bin/bash
# Side by side on a warm cache: kavlo_bench on the ten-minute and the
# two-hour 352x288 program streams (make-big-kavlo.sh) and on the 720x576
# program stream (make-big.sh), against ffmpeg seeking and decoding the same
# files with one thread. Each command runs RUNS times through bench/timing.sh
# (wall times, medians); kavlo_bench's own figures are the medians of its runs.
# Prints the figures and the ratios the editor's goals name:
#   open of the two-hour file <= 1 s and <= 1.5 x the ten-minute file's, end <= 1 s
#   seek median <= 2 x ffmpeg's seek to a random time
#   720x576: step forward median <= 3 x ffmpeg's time per picture decoded,
#            step back median <= 1.5 x ffmpeg's seek
#   RSS after opening the two-hour file <= the ten-minute file's + 16 MB
# Then kavlo_bench edit (no peer edits projects): a project of 250 and of
# 1000 pieces of the ten-minute file (paste and undo medians <= 20 ms, save
# and reload <= 200 ms), and 400 pieces of the 720x576 file with a title over
# frames 601-1100 (titled_step_ms <= step_ms + 10, rss_grow_kb <= 8192).
#   720x576: step forward p95 <= 6 x ffmpeg's time per picture; play_fps >=
#            0.4 x ffmpeg's pictures per second decoding to bgr24
#   ten minutes: RSS after --play 10000 within 8 MB of that after --play 1000
# Then kavlo_bench create on the 720x576 file, outputs on /dev/shm:
#   a Prg2 copy of pictures 251-6250 against ffmpeg's copy of the same span
#   (ratio <= 1.5, stage times shown); peak RSS flat from 251-1750 to 251-6250
#   a Vid2 of pictures 251-1250 with and without a title over 301-800: time
#   per titled picture (the difference over 500) <= 2 x ffmpeg's per picture
#   encoding 500 pictures; peak RSS with the title within 8 MB of without
# Usage: bench/kavlo/compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-$here/build}/bin/kavlo_bench
RUNS=${2:-5}
big=$here/tests/fixtures/big
short=$big/ps2_10min_352x288.vob
long=$big/ps2_2h_352x288.vob
wide=$big/ps2_720x576_mp2_ac3.vob
for f in "$short" "$long"; do
  [ -f "$f" ] || { echo "missing $f (run tests/fixtures/make-big-kavlo.sh)"; exit 2; }
done
[ -f "$wide" ] || { echo "missing $wide (run tests/fixtures/make-big.sh)"; exit 2; }
[ -x "$bench" ] || { echo "missing $bench (build kavlo_bench)"; exit 2; }
source "$here/bench/timing.sh"

# The value of key in kavlo_bench's last line.
field() { sed -n "s/.* $1=\([0-9.]*\).*/\1/p; s/^$1=\([0-9.]*\).*/\1/p" <<< "$2" | head -1; }
median_of() { python3 -c "import statistics, sys; print(f'{statistics.median(float(v) for v in sys.argv[1:]):.2f}')" "$@"; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }

# kavlo_bench RUNS times on a file (more arguments passed on): the median
# of each figure.
declare -A K
run_bench() {
  local file=$1 i line k
  shift
  local -A seen
  for ((i = 0; i < RUNS; i++)); do
    cat "$file" > /dev/null
    line=$("$bench" open "$file" --kind prg2 --seed $((i + 1)) "$@" | tail -1)
    echo "  $line"
    for k in open_ms end_ms seek_ms step_ms step_p95_ms back_ms rss_kb play_fps; do
      seen[$k]+=" $(field "$k" "$line")"
    done
  done
  for k in open end seek step step_p95 back; do K[$k]=$(median_of ${seen[${k}_ms]}); done
  K[rss]=$(median_of ${seen[rss_kb]}); K[fps]=$(median_of ${seen[play_fps]})
}

# ffmpeg's median seek (ms) over 11 random times of a file, one thread, first picture only.
ff_seek() {
  local file=$1 seconds=$2 t i
  local -a times
  for ((i = 0; i < 11; i++)); do
    t=$(python3 -c "import random; random.seed($i); print(f'{random.uniform(0, $seconds - 2):.2f}')")
    read -r s _ < <(RUNS=1 best ffmpeg -nostdin -threads 1 -ss "$t" -i "$file" -map 0:v:0 -frames:v 1 -f null -)
    times+=("$(python3 -c "print($s * 1000)")")
  done
  median_of "${times[@]}"
}

echo "kavlo_bench, ten minutes at 352x288:"
run_bench "$short"
declare -A S
for k in open end seek step back rss; do S[$k]=${K[$k]}; done
echo "kavlo_bench, two hours at 352x288:"
run_bench "$long"
declare -A L
for k in open end seek step back rss; do L[$k]=${K[$k]}; done
echo "kavlo_bench, 720x576, playing 1000 pictures:"
run_bench "$wide" --play 1000
declare -A W
for k in open end seek step step_p95 back rss fps; do W[$k]=${K[$k]}; done
echo "kavlo_bench, ten minutes, playing 1000 and 10000 pictures:"
run_bench "$short" --seeks 0 --steps 0 --play 1000
play1000_rss=${K[rss]}
run_bench "$short" --seeks 0 --steps 0 --play 10000
play10000_rss=${K[rss]}

ff_long_seek=$(ff_seek "$long" 7200)
ff_wide_seek=$(ff_seek "$wide" 300)
read -r one _ < <(median ffmpeg -nostdin -threads 1 -i "$wide" -map 0:v:0 -frames:v 1 -f null -)
read -r many _ < <(median ffmpeg -nostdin -threads 1 -i "$wide" -map 0:v:0 -frames:v 201 -f null -)
ff_per_picture=$(python3 -c "print(max($many - $one, 0) * 1000 / 200)")
read -r whole _ < <(median ffmpeg -nostdin -threads 1 -i "$wide" -map 0:v:0 -pix_fmt bgr24 -f null -)
wide_pictures=$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$wide" | cut -d, -f1)
ff_fps=$(python3 -c "print(f'{$wide_pictures / $whole:.1f}')")

echo
echo "open_ms: 10 min ${S[open]}, 2 h ${L[open]} (ratio $(ratio "${L[open]}" "${S[open]}"), goal <= 1000 and <= 1.5)"
echo "end_ms: 2 h ${L[end]} (goal <= 1000)"
echo "seek_ms: 2 h ${L[seek]}, ffmpeg ${ff_long_seek} (ratio $(ratio "${L[seek]}" "$ff_long_seek"), goal <= 2)"
echo "step_ms 720x576: ${W[step]}, ffmpeg per picture $(printf '%.2f' "$ff_per_picture") (ratio $(ratio "${W[step]}" "$ff_per_picture"), goal <= 3)"
echo "step_p95_ms 720x576: ${W[step_p95]} (ratio $(ratio "${W[step_p95]}" "$ff_per_picture"), goal <= 6)"
echo "play_fps 720x576: ${W[fps]}, ffmpeg ${ff_fps} (ratio $(ratio "${W[fps]}" "$ff_fps"), goal >= 0.4)"
echo "back_ms 720x576: ${W[back]}, ffmpeg seek ${ff_wide_seek} (ratio $(ratio "${W[back]}" "$ff_wide_seek"), goal <= 1.5)"
echo "rss_kb after opening: 10 min ${S[rss]}, 2 h ${L[rss]} (difference $(python3 -c "print(int(${L[rss]} - ${S[rss]}))") KB, goal <= 16384)"
echo "rss_kb 10 min after playing: 1000 pictures ${play1000_rss}, 10000 pictures ${play10000_rss} (difference $(python3 -c "print(int(${play10000_rss} - ${play1000_rss}))") KB, goal <= 8192)"

echo
echo "kavlo_bench edit, ten minutes at 352x288 (goals: paste_ms and undo_ms <= 20, save_ms and load_ms <= 200):"
for pieces in 250 1000; do
  "$bench" edit "$short" --kind prg2 --pieces "$pieces" | tail -1
done
echo "kavlo_bench edit --title 601-1100, 720x576:"
line=$("$bench" edit "$wide" --kind prg2 --pieces 400 --title 601-1100 | tail -1)
echo "  $line"
echo "titled_step_ms $(field titled_step_ms "$line") against step_ms $(field step_ms "$line") + 10;" \
  "rss_grow_kb $(field rss_grow_kb "$line") (goal <= 8192)"

echo
echo "kavlo_bench create, 720x576, outputs on /dev/shm:"
shm=/dev/shm/kavlo_compare.$$
mkdir -p "$shm"
trap 'rm -rf "$shm"' EXIT
# kavlo_bench create RUNS times: the median of seconds, and the largest peak RSS.
create_runs() {
  local i line
  local -a secs
  for ((i = 0; i < RUNS; i++)); do
    rm -f "$shm"/o.*
    line=$( { /usr/bin/time -f "rss_kb=%M" "$bench" create "$wide" "$@" 2>&1; } | grep -E "pictures=|rss_kb=" | tr '\n' ' ')
    secs+=("$(field seconds "$line")")
    C[rss]=$(python3 -c "print(max(${C[rss]:-0}, $(field rss_kb "$line")))")
    C[line]=$line
  done
  C[seconds]=$(median_of "${secs[@]}")
}
declare -A C
create_runs "$shm/o.m2p" --kind prg2 --pieces 251-6250
echo "  ${C[line]}"
copy_s=${C[seconds]}; copy_rss=${C[rss]}
C[rss]=0
create_runs "$shm/o.m2p" --kind prg2 --pieces 251-1750
short_rss=${C[rss]}
read -r ff_copy _ < <(median ffmpeg -nostdin -y -threads 1 -ss 10 -i "$wide" -t 240 -map 0:v:0 -map 0:i:0x1c0 -c copy -f vob "$shm/f.mpg")
C[rss]=0
create_runs "$shm/o.m2v" --kind vid2 --pieces 251-1250
plain_s=${C[seconds]}; plain_rss=${C[rss]}
C[rss]=0
create_runs "$shm/o.m2v" --kind vid2 --pieces 251-1250 --title 301-800
echo "  ${C[line]}"
titled_s=${C[seconds]}; titled_rss=${C[rss]}
read -r ff_encode _ < <(median ffmpeg -nostdin -y -threads 1 -ss 22 -i "$wide" -map 0:v:0 -frames:v 500 -c:v mpeg2video -g 12 -bf 2 -b:v 9M -f mpeg2video "$shm/r.m2v")
per_titled=$(python3 -c "print(f'{($titled_s - $plain_s) * 1000 / 500:.2f}')")
ff_per_encoded=$(python3 -c "print(f'{$ff_encode * 1000 / 500:.2f}')")
echo "prg2 copy 251-6250: ${copy_s} s, ffmpeg ${ff_copy} s (ratio $(ratio "$copy_s" "$ff_copy"), goal <= 1.5)"
echo "prg2 copy peak rss_kb: 251-1750 ${short_rss}, 251-6250 ${copy_rss} (goal flat)"
echo "vid2 titled ms per picture: ${per_titled}, ffmpeg encoding ${ff_per_encoded} (ratio $(ratio "$per_titled" "$ff_per_encoded"), goal <= 2)"
echo "vid2 peak rss_kb: titled ${titled_rss}, plain ${plain_rss} (difference $(python3 -c "print(int($titled_rss - $plain_rss))") KB, goal <= 8192)"
