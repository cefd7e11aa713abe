#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test.
# TESBA_SANITIZE=1 builds with the address and undefined-behaviour sanitizers.
# TESBA_FUZZ=1 also runs short fuzzing runs of the parsers first (CI does).
# Every C++ source must already be laid out as .clang-format says.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install.sh"
bash "$here/scripts/check_format.sh"
jobs=$(nproc)
if [ "${TESBA_SANITIZE:-0}" = 1 ]; then
  build="$here/build-asan"; flags=(-DTESBA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/scripts/lsan.supp:print_suppressions=0}
else
  build="$here/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$here" -B "$build" "${flags[@]}"
cmake --build "$build" -j"$jobs"
# Short fuzzing runs of the parsers (clang's libFuzzer), when asked for; the
# full log is kept in the build folder and shown when a run finds something.
if [ "${TESBA_FUZZ:-0}" = 1 ]; then
  if ! bash "$here/scripts/fuzz.sh" >"$build/fuzz.log" 2>&1; then
    tail -n 150 "$build/fuzz.log"; exit 1
  fi
  tail -n 1 "$build/fuzz.log"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 900
