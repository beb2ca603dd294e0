#!/usr/bin/env bash
# The program shell driven by the keyboard alone under a real X server with no
# window manager: start on a demo data folder, move through the main menu with
# the arrow keys, open About with its menu key and close it with Enter, leave
# with "Exit Application". Then the same start at 150% scaling. Screenshots of
# the main menu, the About window and the scaled main menu are kept in
# $SHELL_E2E_SHOTS (default: <build>/e2e-shots/shell).
set -euo pipefail
E2E_NAME=shell-xdotool
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
KEY_DELAY=80
KEY_PAUSE=0.3
SHOTS="${SHELL_E2E_SHOTS:-$BUILD/e2e-shots/shell}"

need_tools Xvfb xdotool import
need_program

mkdir -p "$SHOTS"
demo_work --with-sounds
FAIL_LOG="$WORK/app.log"

# A display number nobody uses.
start_xvfb 1024x768x24
private_runtime_dir
export HOME="$WORK/home"; mkdir -p "$HOME"

shot() { import -window root "$SHOTS/$1.png"; }

start_program() {
    launch_program "$PROGRAM" "$DATA" 5 "$WORK/app.log"
    # The splash has gone when one main window is left and it stays.
    wait_splash_gone 150 0.1 3 || fail "the main menu did not appear"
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
QT_SCALE_FACTOR=1.5 start_program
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
keys Escape             # the page has the keyboard; Escape closes
for _ in $(seq 50); do [ "$(visible 'Client Report')" = 0 ] && break; sleep 0.1; done
[ "$(visible 'Client Report')" = 0 ] || fail "the report window did not close"
focus_window Veltrana
keys alt+x
exit_program

# 6. Change Drive after the folder in use was removed: a folder without test
#    information, "Yes" to trying another drive offers the choice again, and
#    the next good folder is used; the program keeps running.
wait_visible() {
    for _ in $(seq 100); do [ "$(visible "$1")" = "$2" ] && return 0; sleep 0.05; done
    fail "expected $2 visible window(s) \"$1\", saw $(visible "$1")"
}
cp -r "$DATA" "$WORK/gone"
mkdir -p "$WORK/empty"
launch_program "$PROGRAM" "$WORK/gone" 5 "$WORK/app.log"
wait_splash_gone 150 0.1 3 || fail "the main menu did not appear"
focus_window Veltrana
rm -rf "$WORK/gone"
keys alt+o c            # Options, Change Drive
wait_visible Veltrana 2 # the main window and the drive window
focus_matching "^Veltrana\$" Veltrana >/dev/null
typed "$WORK/empty"
keys Return             # Done
focus_window "Data Disk Error"
keys Return             # Yes: try another drive
wait_visible "Data Disk Error" 0
wait_visible Veltrana 2
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after Yes to trying another drive"
typed "$DATA"
keys Return             # Done
wait_visible Veltrana 1
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after choosing a good folder"
focus_window Veltrana
shot change-drive
keys alt+x
exit_program

echo "shell-xdotool: passed (screenshots in $SHOTS)"
