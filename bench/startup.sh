#!/usr/bin/env bash
# Start-up time and peak memory of the desktop program: from launch to the
# main menu shown (single-instance check, settings, data folder checks, the
# splash screen with its full fade), measured on the whole process with
# --quit-after-startup. Runs offscreen unless DISPLAY is set.
#   bench/startup.sh [runs]        (VELTRANA_BUILD_DIR picks the build folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${VELTRANA_BUILD_DIR:-$ROOT/build}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"
APP="$BUILD/bin/veltrana"
CLI="$BUILD/bin/veltrana-cli"
RUNS="${1:-10}"
[ -x "$APP" ] && [ -x "$CLI" ] || { echo "bench/startup.sh: build $APP and $CLI first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench/startup.sh: /usr/bin/time is not installed (package time)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/program" "$WORK/program"
mkdir -p "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
"$CLI" demo --program-dir "$WORK/program" --data-dir "$WORK/data" >/dev/null
export XDG_RUNTIME_DIR="$WORK/runtime"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

# One warm-up run so that the figures are not those of a cold disk cache.
"$APP" --program-dir "$WORK/program" --data-dir "$WORK/data" --quit-after-startup >/dev/null 2>&1

: >"$WORK/times"
for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %M" -a -o "$WORK/times" \
        "$APP" --program-dir "$WORK/program" --data-dir "$WORK/data" --quit-after-startup >/dev/null 2>&1
done
sort -n "$WORK/times" | awk -v runs="$RUNS" '
    { t[NR] = $1; if ($2 > mem) mem = $2; sum += $1 }
    END {
        printf "start-up to main menu over %d runs: median %.2f s, min %.2f s, max %.2f s, mean %.2f s\n",
               runs, t[int((NR + 1) / 2)], t[1], t[NR], sum / NR
        printf "peak resident memory: %.1f MB\n", mem / 1024
    }'
