# Sourced by run.sh. Without a display (neither DISPLAY nor WAYLAND_DISPLAY
# set, and no toolkit platform chosen through QT_QPA_PLATFORM),
# tesba_start_display starts an X server in memory (Xvfb) with a window
# manager and a VNC server that answers on 127.0.0.1 only and asks for a
# password made for this run; tesba_stop_display ends them.
# TESBA_VNC_PORT is the first port tried (default 5900); when it is taken the
# next ones are tried, up to nine further.

tesba_display_pids=()
tesba_display_folder=""

# The folder the programs keep their settings in.
tesba_settings_folder() {
  echo "${TESBA_WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/tesba}"
}

tesba_start_display() {
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    return 0
  fi
  local tool
  for tool in Xvfb openbox x11vnc xauth mcookie; do
    if ! command -v "$tool" >/dev/null; then
      echo "No display here, and $tool is missing: run bash scripts/install.sh." >&2
      return 1
    fi
  done
  tesba_display_folder=$(mktemp -d)
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$tesba_display_folder}
  tesba_start_x_server || return 1
  openbox >"$tesba_display_folder/openbox.log" 2>&1 &
  tesba_display_pids+=($!)
  tesba_start_vnc_server
}

# Xvfb on the first free display number, with a cookie for its clients.
tesba_start_x_server() {
  local run=$tesba_display_folder cookie number
  cookie=$(mcookie)
  xauth -q -f "$run/server-auth" add :0 . "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -auth "$run/server-auth" -nolisten tcp -screen 0 1280x800x24 \
    3>"$run/display" 2>"$run/xvfb.log" &
  tesba_display_pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$run/display" ] && break
    kill -0 "${tesba_display_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc 0-9 <"$run/display")
  if [ -z "$number" ]; then
    echo "The X server in memory did not start (see $run/xvfb.log)." >&2
    return 1
  fi
  export DISPLAY=":$number" XAUTHORITY="$run/client-auth"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
}

# x11vnc on 127.0.0.1 at the first port it can listen on; the password is
# printed once and kept, mode 600, as vnc-password-PORT in the settings folder.
tesba_start_vnc_server() {
  local run=$tesba_display_folder settings password first port pid
  settings=$(tesba_settings_folder)
  mkdir -p "$settings"
  password=$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')
  local pending="$settings/vnc-password.$$"
  (umask 077 && echo "$password" >"$pending")
  first=${TESBA_VNC_PORT:-5900}
  for port in $(seq "$first" $((first + 9))); do
    x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost -noipv6 -rfbport "$port" \
      -passwdfile "$pending" -forever -shared -quiet >"$run/vnc.out" 2>"$run/vnc.log" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && ! grep -q '^PORT=' "$run/vnc.out"; do sleep 0.1; done
    if grep -qx "PORT=$port" "$run/vnc.out"; then
      tesba_display_pids+=("$pid")
      mv "$pending" "$settings/vnc-password-$port"
      tesba_tell_how_to_connect "$port" "$password" "$settings/vnc-password-$port"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -f "$pending"
  echo "No display here, and no VNC server could listen on 127.0.0.1 ports $first to $((first + 9))" \
    "(all in use?). Set TESBA_VNC_PORT to a free port." >&2
  return 1
}

tesba_tell_how_to_connect() {
  local port=$1 password=$2 file=$3
  cat <<EOF
No display here: the program runs on a VNC server on 127.0.0.1, port $port only.
  From another machine: ssh -L 5900:127.0.0.1:$port $(hostname), then a VNC viewer on localhost:5900.
  On this machine: a VNC viewer on localhost:$port.
  Password for this run: $password (kept in $file)
  To stop: close the program's window, or press Ctrl+C here.
EOF
}

tesba_stop_display() {
  local i
  for ((i = ${#tesba_display_pids[@]} - 1; i >= 0; i--)); do
    kill "${tesba_display_pids[i]}" 2>/dev/null || true
    wait "${tesba_display_pids[i]}" 2>/dev/null || true
  done
  tesba_display_pids=()
  [ -n "$tesba_display_folder" ] && rm -rf "$tesba_display_folder"
  tesba_display_folder=""
}
