#!/usr/bin/env bash
# Without DISPLAY and WAYLAND_DISPLAY, run.sh's display choice puts the program
# on the VNC platform and prints the address; the program then answers a VNC
# viewer's connection with the protocol banner.
#   run_without_display_test.sh <bin folder>
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
port=$((20000 + $$ % 20000))
export TESBA_VNC_PORT=$port
source "$here/scripts/display.sh"
message=$(tesba_choose_display)
tesba_choose_display >/dev/null
case "$QT_QPA_PLATFORM" in vnc:*port=$port*) ;; *) echo "platform: $QT_QPA_PLATFORM"; exit 1 ;; esac
grep -q ":$port" <<<"$message" || { echo "no address in: $message"; exit 1; }

export TESBA_WINDIR=$(mktemp -d)
"$bin/galvorn" >/dev/null 2>&1 &
pid=$!
stop() {
  local status=$?
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  rm -rf "$TESBA_WINDIR"
  exit $status
}
trap stop EXIT
for _ in $(seq 1 50); do
  if { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null; then
    read -r -t 5 banner <&3 || true
    exec 3<&-
    case "$banner" in RFB*) echo "ok: $banner"; exit 0 ;; esac
    echo "unexpected banner: $banner"; exit 1
  fi
  kill -0 $pid 2>/dev/null || { echo "the program ended"; exit 1; }
  sleep 0.2
done
echo "no VNC server on port $port"
exit 1
