#!/usr/bin/env bash
# SNR after decoding (ffmpeg) of this encoder (selvane_bench, Layer II stereo)
# and of twolame (-m s -P 1) on the sparse tonal signals, both aligned at 481
# samples, at 44.1 and 48 kHz and 128, 192, 256 kbit/s.
#   compare_tonal_snr.sh <build dir>
set -euo pipefail
bin="$1/bin"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf "%-9s %6s %5s %9s %9s\n" signal rate kbps selvane twolame
for signal in twotone sweep; do
  for rate in 44100 48000; do
    "$bin/selvane_signal_tool" $signal $rate 6 "$tmp/in.wav"
    for kbps in 128 192 256; do
      "$bin/selvane_bench" "$tmp/in.wav" -l 2 -m stereo -b $kbps -o "$tmp/ours.mp2" >/dev/null
      twolame -m s -P 1 -b $kbps "$tmp/in.wav" "$tmp/ref.mp2" >/dev/null 2>&1
      for f in ours ref; do
        ffmpeg -hide_banner -loglevel error -y -i "$tmp/$f.mp2" -f s16le -ac 2 "$tmp/$f.raw"
      done
      printf "%-9s %6s %5s %9s %9s\n" $signal $rate $kbps \
        "$("$bin/selvane_signal_tool" snr $signal $rate 6 "$tmp/ours.raw" 481)" \
        "$("$bin/selvane_signal_tool" snr $signal $rate 6 "$tmp/ref.raw" 481)"
    done
  done
done
