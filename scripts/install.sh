#!/usr/bin/env bash
# Installs what building and testing the suite needs on Debian 12. Idempotent.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  clang libclang-rt-14-dev
  ffmpeg tstools
  python3 mjpegtools twolame vcdimager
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
