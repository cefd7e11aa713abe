#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# while (TESBA_FUZZ_SECONDS, default 60) from its committed seed corpus.
# Any finding (crash, sanitizer report, failed check, timeout) fails the script.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-fuzz"
seconds=${TESBA_FUZZ_SECONDS:-60}
# target name and seed corpus
targets=(
  "fuzz_packet_walk:$here/mpeglib/access/fuzz/corpus/packet_walk"
  "fuzz_start_code_scan:$here/mpeglib/access/fuzz/corpus/start_code_scan"
  "open_fuzz:$here/mpeglib/streams/fuzz/corpus/open"
  "fuzz_index_build:$here/mpeglib/access/fuzz/corpus/index_build"
  "fuzz_annex_read:$here/mpeglib/access/fuzz/corpus/annex_read"
  "fuzz_picture_decode:$here/mpeglib/codec/decoder/fuzz/corpus/picture_decode"
)
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DTESBA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}"); done
cmake --build "$build" -j"$(nproc)" --target "${names[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"
for t in "${targets[@]}"; do
  name=${t%%:*}
  seeds=${t#*:}
  mkdir -p "$work/$name"
  echo "== $name for ${seconds}s"
  # New inputs go to the scratch folder; the committed seeds are only read.
  (cd "$work" && "$build/bin/$name" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
    -rss_limit_mb=2560 -print_final_stats=1 "$work/$name" "$seeds")
done
echo "fuzzing: no findings"
