#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Skips apt when everything is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3 libsqlite3-dev
  gstreamer1.0-plugins-good gstreamer1.0-pulseaudio pulseaudio
  fonts-dejavu-core fonts-liberation espeak-ng sox
  xvfb xauth xdotool x11-apps imagemagick poppler-utils
  cups cups-client cups-pdf clang libclang-rt-14-dev chromium time hyperfine bc
  libarchive-dev zlib1g-dev python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
