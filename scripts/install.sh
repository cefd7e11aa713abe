#!/usr/bin/env bash
# Installs what building, testing and running the suite need on Debian 12
# (the X server in memory, window manager and VNC server serve run.sh
# without a display). Idempotent.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  clang clang-format libclang-rt-14-dev
  ffmpeg tstools
  python3 mjpegtools twolame vcdimager
  xvfb xauth x11-utils openbox x11vnc
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
