#!/usr/bin/env bash
# layer_includes_test.sh COMPILER ROOTS: compiles a one-line source including
# HEADER with the include roots of LAYER (a file of -I options in ROOTS) and
# checks that a header of the layer itself or one below is found and one of
# a higher or sibling layer is not.
set -uo pipefail
compiler=$1 roots=$(realpath "$2")
# Quoted includes of standard input are looked up in the working folder first.
scratch=$(mktemp -d) && trap 'rm -rf "$scratch"' EXIT && cd "$scratch" || exit 1
cases=(
  # layer     header                                        found
  "base       mpeglib/base/block_lock.h                     yes"
  "base       mpeglib/access/mpeg_vocabulary.h              no"
  "access     mpeglib/access/index/stream_index.h           yes"
  "access     mpeglib/codec/dsp/idct.h                      no"
  "access     mpeglib/streams/writers/video_writer.h        no"
  "dsp        mpeglib/codec/dsp/idct.h                      yes"
  "dsp        mpeglib/codec/decoder/decode_order.h          no"
  "dsp        mpeglib/codec/encoder/quantise.h              no"
  "decoder    mpeglib/codec/decoder/picture_decode.h        yes"
  "decoder    mpeglib/codec/encoder/quantise.h              no"
  "decoder    mpeglib/streams/writers/video_output.h        no"
  "encoder    mpeglib/codec/encoder/packed_quant.h          yes"
  "encoder    mpeglib/codec/decoder/decode_order.h          no"
  "encoder    mpeglib/streams/writers/video_output.h        no"
  "streams    mpeglib/streams/writers/video_writer.h        yes"
  "platform   platform/win32/win32.h                        yes"
  "platform   mpeglib/base/owned_ptr.h                      no"
)
failed=0
for c in "${cases[@]}"; do
  read -r layer header expected <<<"$c"
  out=$(echo "#include \"$header\"" | "$compiler" -std=c++20 -fsyntax-only "@$roots/$layer" -x c++ - 2>&1)
  rc=$?
  if [ "$expected" = yes ] && [ $rc -ne 0 ]; then
    echo "FAIL: $layer cannot include $header:"; echo "$out" | head -5; failed=1
  elif [ "$expected" = no ] && ! grep -qE "$header: No such file|'$header' file not found" <<<"$out"; then
    echo "FAIL: $layer includes $header (it is above or beside it)"; echo "$out" | head -5; failed=1
  fi
done
[ $failed -eq 0 ] && echo "every layer sees its own folders and those below, and no other"
exit $failed
