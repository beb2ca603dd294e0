#!/usr/bin/env bash
# The program shell driven by the keyboard alone under a real X server with no
# window manager: start on a demo data folder, move through the main menu with
# the arrow keys, open About with its menu key and close it with Enter, leave
# with "Exit Application". Then the same start at 150% scaling. Screenshots of
# the main menu, the About window and the scaled main menu are kept in
# $SHELL_E2E_SHOTS (default: <build>/e2e-shots/shell).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${VELTRANA_BUILD_DIR:-$ROOT/build}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"
APP="$BUILD/bin/veltrana"
CLI="$BUILD/bin/veltrana-cli"
SHOTS="${SHELL_E2E_SHOTS:-$BUILD/e2e-shots/shell}"

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "shell-xdotool: $tool is not installed" >&2; exit 1; }
done
[ -x "$APP" ] && [ -x "$CLI" ] || { echo "shell-xdotool: build $APP and $CLI first" >&2; exit 1; }

WORK="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "shell-xdotool: FAILED: $*" >&2; [ -f "$WORK/app.log" ] && cat "$WORK/app.log" >&2; exit 1; }

PROGRAM="$WORK/program"
DATA="$WORK/data"
cp -r "$BUILD/program" "$PROGRAM"
mkdir -p "$DATA" "$SHOTS"
"$CLI" demo --program-dir "$PROGRAM" --data-dir "$DATA" >/dev/null
[ -s "$DATA/Data501.TAV" ] || fail "the demo data folder has no records file"

# A display number nobody uses.
n=77
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY_NUMBER=":$n"
Xvfb "$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY="$DISPLAY_NUMBER"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_RUNTIME_DIR="$WORK/runtime"; mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export HOME="$WORK/home"; mkdir -p "$HOME"

visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l || true; }
# Waits for the visible window called exactly $1 and gives it the keyboard.
focus_window() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(timeout 5 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | tail -1) || true
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window \"$1\""
    xdotool windowfocus --sync "$wid"
    sleep 0.3
}
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
shot() { import -window root "$SHOTS/$1.png"; }

start_program() {
    "$@" "$APP" --program-dir "$PROGRAM" --data-dir "$DATA" --splash-ms 5 >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    # The splash and the main window share the title: wait until one is left
    # (the splash has gone) and it stays.
    local seen=0
    for _ in $(seq 150); do
        if [ "$(visible Veltrana)" = 1 ]; then seen=$((seen + 1)); [ $seen -ge 3 ] && break; else seen=0; fi
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended during start-up"
        sleep 0.1
    done
    [ $seen -ge 3 ] || fail "the main menu did not appear"
    focus_window Veltrana
}

# Leaves with "Exit Application" and checks that the process ended cleanly.
exit_program() {
    local status=0
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program is still running after Exit Application"
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" = 0 ] || fail "the program ended with status $status"
    [ "$(visible Veltrana)" = 0 ] || fail "a Veltrana window is still shown"
}

# 1. Arrow keys through the main menu. The focus starts on "Add New Client"
#    ("Edit Current Client" waits for a client to be picked).
start_program
keys Down Down          # Supervisor Options, Exit Application
keys Down               # the client list (it opens on the current client)
keys Down Down          # client 3
keys Return             # on to "Edit Current Client", now enabled
keys shift+Tab          # back to the list
keys Up Up              # client 1
shot main-menu

# The web engine is not loaded at the main menu.
grep -q "libQt6WebEngine" "/proc/$APP_PID/maps" && fail "the web engine is loaded before any report is shown"

# 2. About and back: Alt+A is the "&About..." item of the menu bar.
keys alt+a
focus_window "About TAV"
sleep 0.5
shot about
keys Return             # OK
for _ in $(seq 30); do [ "$(visible 'About TAV')" = 0 ] && break; sleep 0.1; done
[ "$(visible 'About TAV')" = 0 ] || fail "About did not close with Enter"

# 3. Exit: back in the main menu the focus is on "Add New Client" again.
focus_window Veltrana
keys Down Down Return   # Exit Application
exit_program

# 4. The same at 150% scaling: start, screenshot, leave by the menu bar (Alt+X).
start_program env QT_SCALE_FACTOR=1.5
sleep 0.3
shot main-menu-150
keys alt+x
exit_program

# 5. The current client's report from Supervisor Options: the web engine is
#    loaded now, and only now; Close and back to the main menu.
start_program
grep -q "libQt6WebEngine" "/proc/$APP_PID/maps" && fail "the web engine is loaded before any report is shown"
keys Down Return        # "Supervisor Options" (from "Add New Client")
focus_window "Supervisor Options"
keys Tab Return         # "Print current client's report", Execute Selection
focus_window "Secret Code"
xdotool type --delay 40 "v"; keys Return Return
focus_window "Client Report"
grep -q "libQt6WebEngineCore" "/proc/$APP_PID/maps" || fail "the report window is shown without the web engine"
sleep 1
shot report
keys Return             # Close has the focus
for _ in $(seq 50); do [ "$(visible 'Client Report')" = 0 ] && break; sleep 0.1; done
[ "$(visible 'Client Report')" = 0 ] || fail "the report window did not close"
focus_window Veltrana
keys alt+x
exit_program

echo "shell-xdotool: passed (screenshots in $SHOTS)"
