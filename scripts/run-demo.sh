#!/usr/bin/env bash
# Installs what is needed, builds, prepares a demo program folder and data
# folder under demo/, and starts the program on them. Without the desktop
# program (or without a display) it prints the demo client list instead.
# Run it as yourself: only apt-get asks for root (through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/calling-user.sh
drop_sudo "$PWD/scripts/$(basename "$0")" "$@"
scripts/install-deps.sh
cmake --preset default >/dev/null
# The demo needs the programs and the program folder, not the tests.
cmake --build --preset default -j "$(nproc)" --target veltrana veltrana-cli veltrana-pdf veltrana_reportview \
  program_folder

demo="$PWD/demo"
mkdir -p "$demo/program" "$demo/data"
# The program folder is a copy of the built one; files already there (the
# settings of an earlier run) are kept.
cp -rn build/program/. "$demo/program/"
if [ ! -s "$demo/data/Data501.TAV" ]; then
  build/bin/veltrana-cli demo --program-dir "$demo/program" --data-dir "$demo/data"
fi

if [ -x build/bin/veltrana ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/veltrana --program-dir "$demo/program" --data-dir "$demo/data" "$@"
fi
if [ -x build/bin/veltrana ]; then
  echo "No display is available to start the desktop program (build/bin/veltrana);"
else
  echo "The desktop program is not built;"
fi
echo "showing the demo data folder's client list with the command-line tool instead:"
exec build/bin/veltrana-cli list --program-dir "$demo/program" --data-dir "$demo/data"
