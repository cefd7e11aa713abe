# Timing helpers sourced by the compare scripts: RUNS runs of a command, each
# giving its wall time (s) and peak memory (KB) through /usr/bin/time. When
# OUT is set, the outputs "$OUT"/o and "$OUT"/o.* are removed before each run.
#   best CMD...    the best wall time and the largest peak memory
#   median CMD...  the median wall time and the largest peak memory

bench_times() {
  local i
  for ((i = 0; i < RUNS; i++)); do
    if [ -n "${OUT:-}" ]; then rm -f "$OUT"/o "$OUT"/o.*; fi
    { /usr/bin/time -f "%e %M" -o /dev/fd/3 "$@" > /dev/null 2>&1 || true; } 3>&1 |
      grep -E '^[0-9.]+ [0-9]+$' # leaves out time's note of a failed command
  done
}

best() {
  bench_times "$@" | awk 'NR == 1 || $1 < t { t = $1 } $2 > m { m = $2 } END { print t, m + 0 }'
}

median() {
  bench_times "$@" | sort -g |
    awk '{ t[NR] = $1; if ($2 > m) m = $2 } END { print t[int((NR + 1) / 2)], m + 0 }'
}
