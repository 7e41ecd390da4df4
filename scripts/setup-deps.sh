#!/usr/bin/env bash
# Installs the Debian packages Halvik builds, tests and runs with (uses sudo when not root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build
  libbullet-dev librecast-dev libimgui-dev libsdl2-dev libstb-dev
  nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libopengl-dev clang libclang-rt-14-dev
  fonts-dejavu-core
  python3-matplotlib
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-deps: all packages present"
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
