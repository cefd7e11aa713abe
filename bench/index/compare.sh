#!/usr/bin/env bash
# Measures index_bench against ffprobe on the program stream of make-big.sh
# (warm cache), side by side in one run, and prints the figures the index is
# held to:
#   ratio        index_bench --video 0 wall time / ffprobe -show_frames wall time (<= 0.5)
#   per_picture  seconds per picture on the 300 s stream / on the 30 s stream (<= 1.5)
#   memory       max RSS on the 300 s stream - max RSS on the 30 s stream, against
#                36 bytes per extra picture
#   audio        wall times of --audio 0 and --audio 1
# The streams come from tests/fixtures/make-big-index.sh.
# usage: compare.sh BIN_FOLDER [BIG_FOLDER]
set -euo pipefail
bin=${1:?bin folder}
big=${2:-$(cd "$(dirname "$0")/../../tests/fixtures/big" && pwd)}
long=$big/ps2_720x576_mp2_ac3.vob
short=$big/ps2_720x576_mp2_ac3_30s.vob
for f in "$long" "$short"; do
  [ -f "$f" ] || { echo "missing $f: run tests/fixtures/make-big-index.sh"; exit 2; }
  cat "$f" > /dev/null
done
# "seconds max_rss_kB" of a command; its standard output goes to $out.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
measure() { /usr/bin/time -f "%e %M" "$@" 2>&1 >"$out" | tail -1; }
pictures() { sed -n 's/.*pictures=\([0-9]*\).*/\1/p' "$out"; }

read -r t_long m_long < <(measure "$bin/index_bench" "$long" --video 0)
p_long=$(pictures); cat "$out"
read -r t_probe _ < <(measure ffprobe -v quiet -show_frames -select_streams v "$long")
read -r t_short m_short < <(measure "$bin/index_bench" "$short" --video 0)
p_short=$(pictures); cat "$out"
echo "ffprobe_frames=$(ffprobe -v quiet -select_streams v:0 -count_frames \
  -show_entries stream=nb_read_frames -of default=nw=1:nk=1 "$long")"
for a in 0 1; do
  if read -r t_a _ < <(measure "$bin/index_bench" "$long" --audio $a); then
    echo "audio_$a: $(tail -1 "$out") wall=${t_a}s"
  fi
done
python3 - "$t_long" "$t_probe" "$p_long" "$t_short" "$p_short" "$m_long" "$m_short" <<'PY'
import sys
t_long, t_probe, p_long, t_short, p_short, m_long, m_short = map(float, sys.argv[1:])
ratio = t_long / t_probe
per = (t_long / p_long) / (t_short / p_short)
allowed = 36 * (p_long - p_short) / 1024
print("ratio=%.3f (index %.2fs, ffprobe %.2fs) %s" % (ratio, t_long, t_probe, "ok" if ratio <= 0.5 else "OVER"))
print("per_picture=%.3f (%.1f us vs %.1f us) %s" % (per, 1e6 * t_long / p_long, 1e6 * t_short / p_short,
                                                   "ok" if per <= 1.5 else "OVER"))
print("memory=+%d kB (allowed %d kB for the records) %s" % (m_long - m_short, allowed,
                                                            "ok" if m_long - m_short <= allowed else "OVER"))
PY
