#!/usr/bin/env bash
# Installs the packages, builds the suite's main program and starts it with
# the given arguments. Without a display the program runs on an X server in
# memory, reached through a VNC server on 127.0.0.1 (see scripts/display.sh).
set -euo pipefail
program=kavlo
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$program" -j"$(nproc)"
source "$here/scripts/display.sh"
trap tesba_stop_display EXIT
tesba_start_display
# The program runs in the background so that Ctrl+C or a stop signal reaches
# this script at once; it ends the program, then the display.
"$build/bin/$program" "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' INT TERM HUP
status=0
wait "$pid" || status=$?
# A signal ends the first wait; the second waits for the program's end.
kill -0 "$pid" 2>/dev/null && { wait "$pid" || status=$?; }
exit "$status"
