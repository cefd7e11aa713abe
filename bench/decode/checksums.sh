#!/bin/bash
# The md5 of decode_bench's planes (--yuv), of the same with --plain and of the
# 24-bit pictures (--bgr) for every video fixture under tests/fixtures (and
# the decoder speed inputs in big/ when present), one line per file:
#   FILE yuv=MD5 plain=MD5 bgr=MD5      (or FILE failed: the bench's error line)
# Two runs' outputs compared with diff show whether the decoder's output moved;
# tests/fixtures/expected/decoded_planes.txt holds the recorded yuv column of
# the committed fixtures (its test decodes them all again).
# Usage: bench/decode/checksums.sh [BUILD_DIR]
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=$(realpath -m "${1:-$here/build}")/bin/decode_bench
[ -x "$bench" ] || { echo "missing $bench (build decode_bench)"; exit 2; }
cd "$here/tests/fixtures"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

sum() { md5sum "$1" | cut -c1-32; }

find . -path ./big -prune -o -type f \( -name '*.m1v' -o -name '*.m2v' -o -name '*.mpg' \
    -o -name '*.vob' -o -name '*.ts' -o -name '*.dat' -o -name '*.abs' -o -name '*.vbs' \) \
    -print | sed 's|^\./||' | sort > "$out/list"
ls big/m2v_720x576_10M_noise.m2v big/m2v_720x576_6M.m2v big/m1v_352x288_1150k.m1v \
    2>/dev/null >> "$out/list"
while read -r f; do
  if ! err=$("$bench" "$f" --yuv "$out/yuv" 2>&1); then
    echo "$f failed: $(echo "$err" | tail -1)"
    continue
  fi
  "$bench" "$f" --yuv "$out/plain" --plain > /dev/null 2>&1
  "$bench" "$f" --bgr "$out/bgr" > /dev/null 2>&1
  echo "$f yuv=$(sum "$out/yuv") plain=$(sum "$out/plain") bgr=$(sum "$out/bgr")"
  rm -f "$out/yuv" "$out/plain" "$out/bgr"
done < "$out/list"
