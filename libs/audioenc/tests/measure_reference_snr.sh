#!/usr/bin/env bash
# Measures the SNR of a reference Layer II encoder (twolame, psychoacoustic model 1,
# stereo) on the broadband test signal, decoded by ffmpeg and aligned at 481 samples.
# The figures are the reference constants of decoded_quality_test.cpp.
#   measure_reference_snr.sh <build dir>
set -euo pipefail
bin="$1/bin"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for rate in 44100 48000; do
  "$bin/selvane_signal_tool" broadband $rate 8 "$tmp/in.wav"
  for kbps in 192 128; do
    twolame -m s -P 1 -b $kbps "$tmp/in.wav" "$tmp/ref.mp2" >/dev/null 2>&1
    ffmpeg -hide_banner -loglevel error -y -i "$tmp/ref.mp2" -f s16le -ac 2 "$tmp/ref.raw"
    echo "rate=$rate kbps=$kbps snr=$("$bin/selvane_signal_tool" snr broadband $rate 8 "$tmp/ref.raw" 481)"
  done
done
