#!/usr/bin/env bash
# Installs the Debian packages that building, running, packaging and testing
# need. Skips apt when everything is already there. Only apt-get runs as root:
# directly when the caller is root, through sudo otherwise.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev qt6-multimedia-dev libqt6sql6-sqlite libqt6opengl6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3 libsqlite3-dev
  gstreamer1.0-plugins-good gstreamer1.0-pulseaudio pulseaudio
  fonts-dejavu-core fonts-liberation espeak-ng sox
  xvfb xauth xdotool x11-apps imagemagick poppler-utils
  cups cups-client printer-driver-cups-pdf clang libclang-rt-14-dev chromium time hyperfine bc
  librsvg2-bin help2man man-db dpkg-dev fakeroot file lintian appstream desktop-file-utils debootstrap
  libarchive-dev zlib1g-dev python3 gdb clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null; then
  echo "install-deps: apt-get needs root; asking sudo"
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  {
    echo "install-deps: these packages are missing and installing them needs root, but you are not root"
    echo "and sudo is not installed. Either run, as root:"
    echo "    apt-get install --no-install-recommends ${missing[*]}"
    echo "and start this command again, or install sudo and allow yourself to use it (as root:"
    echo "apt-get install sudo; adduser $(id -un) sudo; then log in again)."
  } >&2
  exit 1
fi
if ! "${as_root[@]}" apt-get update -q || ! "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get failed; the packages above are still missing" >&2
  exit 1
fi
