#!/usr/bin/env bash
# Installs the packages, builds the suite and starts it. Until the editor
# exists this starts the first tool program that is built, or runs the
# benchmark programs on the committed samples. Without a display the program
# runs on a VNC server and the address to connect a viewer to is printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
bin="$build/bin"
source "$here/scripts/display.sh"
for program in kavlo galvorn pallick; do
  if [ -x "$bin/$program" ]; then
    tesba_choose_display
    exec "$bin/$program" "$@"
  fi
done
fx="$here/tests/fixtures"
for b in "$here"/bench/*/run-samples.sh; do
  [ -f "$b" ] && bash "$b" "$bin" "$fx"
done
