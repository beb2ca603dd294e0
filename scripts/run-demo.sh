#!/usr/bin/env bash
# Installs what is needed, builds, prepares a demo program folder and data
# folder under demo/, and starts the program on them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh default

demo="$PWD/demo"
mkdir -p "$demo/program" "$demo/data"
cp -rn build/program/. "$demo/program/"
if [ ! -f "$demo/data/Data501.TAV" ]; then
  build/bin/veltrana-cli demo --program-dir "$demo/program" --data-dir "$demo/data"
fi

if [ -x build/bin/veltrana ]; then
  exec build/bin/veltrana --program-dir "$demo/program" --data-dir "$demo/data" "$@"
fi
echo "The desktop program is not built yet; showing the demo data folder's client list instead:"
exec build/bin/veltrana-cli list --data-dir "$demo/data"
