#!/usr/bin/env bash
# Without a display, run.sh's display start gives the program an X server in
# memory with a window manager, and a VNC server that answers on 127.0.0.1
# only and asks for the password it printed; a second start while the first
# runs takes the next port and says so.
#   run_without_display_test.sh <bin folder>
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
port=$((20000 + $$ % 20000))
work=$(mktemp -d)
export TESBA_VNC_PORT=$port TESBA_WINDIR="$work/settings"
source "$here/scripts/display.sh"

fail() { echo "FAIL: $*"; exit 1; }
program=""
cleanup() {
  local status=$?
  [ -n "$program" ] && { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }
  tesba_stop_display
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

# The security types a VNC server on 127.0.0.1:$1 offers, and the result of
# answering its challenge without the password.
vnc_handshake() {
  exec 3<>"/dev/tcp/127.0.0.1/$1"
  local banner types challenge result
  banner=$(head -c 12 <&3)
  [[ $banner == RFB\ 003.00* ]] || fail "banner '$banner' on port $1"
  printf 'RFB 003.008\n' >&3
  types=$(head -c 2 <&3 | od -An -tu1 | tr -s ' ')
  [ "$types" = " 1 2" ] || fail "security types '$types' on port $1 (want only the password)"
  printf '\002' >&3
  challenge=$(head -c 16 <&3 | od -An -tx1 | tr -d ' \n')
  [ ${#challenge} -eq 32 ] || fail "no challenge on port $1"
  head -c 16 /dev/zero >&3
  result=$(head -c 4 <&3 | od -An -tu1 | tr -s ' ')
  exec 3<&-
  [ "$result" != " 0 0 0 0" ] || fail "a wrong password was let in on port $1"
}

tesba_start_display >"$work/first.txt" || fail "start: $(cat "$work/first.txt")"
grep -q "port $port only" "$work/first.txt" || fail "port not told: $(cat "$work/first.txt")"
grep -q "ssh -L 5900:127.0.0.1:$port" "$work/first.txt" || fail "no ssh hint"
password=$(sed -n 's/.*Password for this run: \([^ ]*\) .*/\1/p' "$work/first.txt")
kept="$TESBA_WINDIR/vnc-password-$port"
[ "$(stat -c %a "$kept")" = 600 ] || fail "password file mode $(stat -c %a "$kept")"
[ "$(cat "$kept")" = "$password" ] && [ ${#password} -eq 8 ] || fail "password kept differs"

"$bin/galvorn" >"$work/program.log" 2>&1 &
program=$!
managed=""
for _ in $(seq 1 100); do
  kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
  managed=$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
  [ -n "$managed" ] && break
  sleep 0.1
done
[ -n "$managed" ] || fail "no window managed by the window manager"

vnc_handshake "$port"
for address in $(hostname -I 2>/dev/null); do
  [[ $address == *:* ]] && continue
  if { exec 4<>"/dev/tcp/$address/$port"; } 2>/dev/null; then
    exec 4<&-
    fail "the VNC server answers on $address"
  fi
done

# A second start while the first holds the port.
second=$(
  unset DISPLAY XAUTHORITY
  tesba_display_pids=()
  tesba_start_display 2>&1
  vnc_handshake $((port + 1))
  tesba_stop_display
) || fail "second start: $second"
grep -q "port $((port + 1)) only" <<<"$second" || fail "second start: $second"
vnc_handshake "$port"
echo "ok: VNC on 127.0.0.1:$port with a password; a second start took $((port + 1))"
