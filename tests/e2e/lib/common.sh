# Shared set-up for the end-to-end scripts in tests/e2e/ (this folder is not
# run as a test). A script sets E2E_NAME, the prefix of its messages, and
# sources this file:
#
#   E2E_NAME=my-test
#   source "$(dirname "$0")/lib/common.sh"
#
# On sourcing it sets ROOT (the repository), BUILD (VELTRANA_BUILD_DIR,
# default <repository>/build; a relative one is taken from the repository),
# APP and CLI (the program and veltrana-cli of that build), and empties
# APP_PID, XVFB_PID and EXTRA_PIDS, the processes `cleanup` ends. The script
# makes its own work folder WORK and sets `trap cleanup EXIT`, or has
# `demo_work` do both.
#
# Settings a script may give:
#   KEY_DELAY   milliseconds between the keys of one `keys` call (default 25)
#   KEY_PAUSE   seconds `keys` waits after the last key (default: no wait)
#   FAIL_LOG    a file `fail` shows after its message, when it exists
#   KEEP_WORK   when not empty, `cleanup` keeps WORK and says where it is

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
BUILD="${VELTRANA_BUILD_DIR:-$ROOT/build}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"
APP="$BUILD/bin/veltrana"
CLI="$BUILD/bin/veltrana-cli"
APP_PID=""
XVFB_PID=""
EXTRA_PIDS=()

# fail MESSAGE: says "<name>: FAILED: MESSAGE" and ends the script (only the
# subshell when called inside $(...): the caller then has to stop too).
# What the screen showed, whether the program still ran, and the end of each
# file named in FAIL_LOG (space-separated) are printed with it, so that a
# failure on another machine can be understood from the log alone.
fail() {
    echo "$E2E_NAME: FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
        echo "$E2E_NAME: visible windows:" >&2
        local w
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "  $w $(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    if [ -n "${APP_PID:-}" ]; then
        if kill -0 "$APP_PID" 2>/dev/null; then
            echo "$E2E_NAME: the program is running (state: $(ps -o stat=,wchan= -p "$APP_PID" 2>/dev/null))" >&2
        else
            echo "$E2E_NAME: the program is no longer running" >&2
        fi
    fi
    if [ -n "${XVFB_PID:-}" ]; then
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "$E2E_NAME: the X server on ${DISPLAY:-?} is running (pid $XVFB_PID)" >&2
        else
            echo "$E2E_NAME: the X server on ${DISPLAY:-?} has ended" >&2
        fi
    fi
    local f
    for f in ${FAIL_LOG:-} ${WORK:+$WORK/xvfb.log}; do
        if [ -f "$f" ]; then
            echo "--- $f (last 40 lines)" >&2
            tail -n 40 "$f" >&2
        fi
    done
    exit 1
}

# need_tools TOOL...: ends the script when one of the tools is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$E2E_NAME: $tool is not installed" >&2; exit 1; }
    done
}

# need_program: ends the script when the build has no program or veltrana-cli.
need_program() {
    [ -x "$APP" ] && [ -x "$CLI" ] || { echo "$E2E_NAME: build $APP and $CLI first" >&2; exit 1; }
}

# Ends the program, the extra processes and the X server, in that order.
stop_processes() {
    local pid
    for pid in "$APP_PID" "${EXTRA_PIDS[@]}" "$XVFB_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
}

# The EXIT trap: ends the processes, waits for them and removes WORK.
cleanup() {
    stop_processes
    wait 2>/dev/null || true
    if [ -n "${KEEP_WORK:-}" ]; then echo "$E2E_NAME: files kept in $WORK"; else rm -rf "$WORK"; fi
}

# start_xvfb SIZE [LOG]: starts an X server with one screen of SIZE
# (WIDTHxHEIGHTxDEPTH) on a display number that the server itself takes as
# free (-displayfd: taking it is atomic, so scripts running side by side never
# meet), its output to LOG (default: WORK/xvfb.log, or none without WORK),
# exports DISPLAY and waits up to 20 s for the server to answer. Ends the
# script with a clear message, and the server's log, when the server does not
# start. The server never resets (-noreset): by default it resets when its last
# client leaves, and a client that connects during the reset, like the program
# right after the readiness probe below, is dropped ("could not connect to
# display").
start_xvfb() {
    local size=$1 log=${2:-} number_file number="" _
    [ -n "$log" ] || log="${WORK:+$WORK/xvfb.log}"
    [ -n "$log" ] || log=/dev/null
    number_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$number_file" >"$log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 200); do
        number="$(head -n 1 "$number_file")"
        [ -n "$number" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    if [ -z "$number" ]; then
        echo "$E2E_NAME: FAILED: the X server (Xvfb) did not start" >&2
        [ "$log" != /dev/null ] && tail -n 20 "$log" >&2
        exit 1
    fi
    export DISPLAY=":$number"
    for _ in $(seq 200); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "$E2E_NAME: FAILED: the X server on $DISPLAY does not answer" >&2
    [ "$log" != /dev/null ] && tail -n 20 "$log" >&2
    exit 1
}

# A runtime folder of this run's own (the sound server puts its socket there).
private_runtime_dir() {
    export XDG_RUNTIME_DIR="$WORK/runtime"
    # shellcheck disable=SC2174 # WORK exists: -m applies to the one folder made
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# demo_folders PROGRAM DATA [--with-sounds]: a program folder PROGRAM with the
# files of the build's program folder (and its sound folders with
# --with-sounds), and a data folder DATA of demo clients made by veltrana-cli.
demo_folders() {
    local program=$1 data=$2
    if [ "${3:-}" = --with-sounds ]; then
        cp -r "$BUILD/program" "$program"
    else
        mkdir -p "$program"
        find "$BUILD/program" -maxdepth 1 -type f -exec cp {} "$program/" \;
    fi
    mkdir -p "$data"
    "$CLI" demo --program-dir "$program" --data-dir "$data" >/dev/null || fail "veltrana-cli demo"
    [ -s "$data/Data501.TAV" ] || fail "the demo data folder has no records file"
}

# demo_work [--with-sounds]: a work folder WORK, removed at exit, holding a
# program folder PROGRAM and a demo data folder DATA (see demo_folders) whose
# records file is RECORDS.
demo_work() {
    WORK="$(mktemp -d)"
    trap cleanup EXIT
    PROGRAM="$WORK/program"
    DATA="$WORK/data"
    RECORDS="$DATA/Data501.TAV"
    demo_folders "$PROGRAM" "$DATA" "$@"
}

# visible TITLE: how many visible windows are called exactly TITLE.
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l || true; }

# focus_matching PATTERN [NAME]: waits for a visible window whose title
# matches the regular expression PATTERN (100 tries of up to 5 s), gives it
# the keyboard (there is no window manager, so nothing else does) and prints
# its id. Fails with 'no window "NAME"' (NAME defaults to PATTERN).
focus_matching() {
    local wid="" _
    for _ in $(seq 100); do
        wid=$(timeout 5 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window \"${2:-$1}\""
    xdotool windowfocus --sync "$wid"
    echo "$wid"
}

# focus_window TITLE: gives the keyboard to the visible window called exactly
# TITLE, then lets it settle for 0.3 s.
focus_window() {
    focus_matching "^$1\$" "$1" >/dev/null
    sleep 0.3
}

# keys KEY...: presses the keys KEY_DELAY ms apart, then waits KEY_PAUSE s.
keys() {
    xdotool key --delay "${KEY_DELAY:-25}" "$@"
    if [ -n "${KEY_PAUSE:-}" ]; then sleep "$KEY_PAUSE"; fi
}

# typed TEXT: types TEXT at 50 keys a second and waits 0.2 s.
typed() { xdotool type --delay 20 "$1"; sleep 0.2; }

# entries TEXT...: staff filling in a form: types each entry (none when
# empty) followed by Return, waiting at least 0.2 s after each Return.
entries() {
    local e
    for e in "$@"; do
        [ -n "$e" ] && typed "$e"
        keys Return
        if [ -z "${KEY_PAUSE:-}" ]; then sleep 0.2; fi
    done
}

# launch_program PROGRAM DATA SPLASH_MS LOG: starts the program in the
# background on those folders, its output to LOG; APP_PID is its id.
launch_program() {
    "$APP" --program-dir "$1" --data-dir "$2" --splash-ms "$3" >"$4" 2>&1 &
    APP_PID=$!
}

# wait_splash_gone TRIES PAUSE STAY: the splash and the main menu share the
# title "Veltrana", so the splash has gone when exactly one such window is
# left. Looks every PAUSE s, at most TRIES times, until it has seen one STAY
# times in a row; fails when the program ends meanwhile. Returns 1 when the
# one window did not come or did not stay.
wait_splash_gone() {
    local tries=$1 pause=$2 stay=$3 seen=0 _
    for _ in $(seq "$tries"); do
        if [ "$(visible Veltrana)" = 1 ]; then
            seen=$((seen + 1))
            [ "$seen" -ge "$stay" ] && return 0
        else
            seen=0
        fi
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended during start-up"
        sleep "$pause"
    done
    return 1
}

# open_main_menu: starts the program on $PROGRAM and $DATA (log
# $WORK/app.log), waits up to 20 s for the splash to go, lets the main menu
# settle for 0.5 s and gives it the keyboard.
open_main_menu() {
    launch_program "$PROGRAM" "$DATA" 1 "$WORK/app.log"
    if wait_splash_gone 100 0.2 1; then sleep 0.5; fi
    focus_window Veltrana
}
