# Sourced by run.sh: without a display (neither DISPLAY nor WAYLAND_DISPLAY,
# and no platform chosen by the user), the programs run on the toolkit's VNC
# platform; this prints where a VNC viewer connects to.
# TESBA_VNC_PORT chooses the port (default 5900).
tesba_choose_display() {
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    return 0
  fi
  local port=${TESBA_VNC_PORT:-5900}
  export QT_QPA_PLATFORM="vnc:size=1280x800:port=$port"
  local address
  address=$(hostname -I 2>/dev/null | awk '{print $1}')
  [ -n "$address" ] || address=$(hostname)
  echo "No display here: the program runs on a VNC server."
  echo "Connect a VNC viewer to $address:$port (or localhost:$port on this machine)."
}
