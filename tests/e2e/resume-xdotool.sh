#!/usr/bin/env bash
# A test in progress survives the program being killed, driven on a real X
# server with the keyboard only (xdotool):
#  1. a new client answers items 1 to 60 and the program is killed (kill -9);
#     the next start shows "Unfinished Test", Enter continues at item 61, the
#     client answers to the end, and the stored record holds the 124 answers
#     of both sittings and the intake data typed before the kill;
#  2. the program is killed while the completion message shows: the record is
#     stored and the next start offers no unfinished test;
#  3. after a kill, Escape and the secret code discard the unfinished test:
#     nothing is stored and the journal is gone.
# Every wait polls for a window or a file; no step waits a fixed time.
#
# Environment: VELTRANA_BUILD_DIR (default: build) names the build folder.
set -euo pipefail

E2E_NAME=resume-xdotool
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
need_tools Xvfb xdotool
need_program
[ -f "$BUILD/program/tav.db" ] || { echo "$E2E_NAME: $BUILD/program/tav.db is not built" >&2; exit 1; }

SECRET="K"
WORK="$(mktemp -d /tmp/veltrana-resume.XXXXXX)"
KEEP_WORK="${VELTRANA_E2E_KEEP:-}"
trap cleanup EXIT
# No sound server: this test is about the answers, not the sounds.
private_runtime_dir

# An X server on a display number it picks itself, so that scripts running
# side by side never race for one.
start_xvfb 1024x768x24

PROGRAM="$WORK/program"
DATA="$WORK/data"
RECORDS="$DATA/Data501.TAV"
JOURNAL="$DATA/Unfinished.jnl"
demo_folders "$PROGRAM" "$DATA"
"$CLI" set-secret-code --program-dir "$PROGRAM" --reset --code "$SECRET" >/dev/null
RUN=0

# until_true TRIES WHAT COMMAND...: polls COMMAND every 0.1 s.
until_true() {
  local tries=$1 what=$2 _
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
app_gone() { ! kill -0 "$APP_PID" 2>/dev/null; }
window_gone() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

start_program() {
  RUN=$((RUN + 1))
  FAIL_LOG="$WORK/app-$RUN.log"
  QT_QPA_PLATFORM=xcb launch_program "$PROGRAM" "$DATA" 1 "$WORK/app-$RUN.log"
}

# The main menu alone (the splash shares its title and has gone).
main_menu() {
  wait_splash_gone 300 0.1 3 || fail "the main menu did not come up"
  xdotool search --onlyvisible --name '^Veltrana$' | tail -1
}

kill_program() {
  kill -9 "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

# The Answers field of the journal's record, or nothing.
journal_answers() {
  [ -f "$JOURNAL" ] || return 0
  LC_ALL=C sed -n '/^record 291$/{n;p;q}' "$JOURNAL" | LC_ALL=C cut -c166-289
}
journal_intake() { LC_ALL=C sed -n '/^record 291$/{n;p;q}' "$JOURNAL" | LC_ALL=C cut -c1-165; }
journal_holds() { [ "$(journal_answers | tr -d '0\n' | wc -c)" = "$1" ]; }

# The answer pattern: item n takes choice 1 + n mod (its number of choices).
choice_of() {
  local item=$1
  if [ "$item" -le 84 ]; then echo $((1 + item % 2)); else echo $((1 + item % 4)); fi
}
expected_answers() {
  local item s=""
  for item in $(seq 1 124); do s+="$(choice_of "$item")"; done
  echo "$s"
}

# Staff add a new client and start the English test, up to its first item.
begin_new_client_test() {
  local menu
  menu="$(main_menu)"
  xdotool windowfocus --sync "$menu"
  keys Return # "Add New Client"
  focus_matching '^Entry Method$' >/dev/null
  keys Return # the on-screen test
  focus_matching '^Client Information$' >/dev/null
  entries "Testa" "Pantalla" "T" "P123456789012" "4455" "37" "11/23/1987" "2" "3" "2" "4" "12" "004"
  keys Return # Information OK
  focus_matching '^Court History$' >/dev/null
  typed "1"
  keys Tab
  entries ".11" "06/30/2024" "2" "2" "2" "1" "2" "0" "1" "0" "0" "0" "0" "1" "2"
  keys shift+Tab shift+Tab Return # Information OK
  focus_matching '^Select Presentation Language$' >/dev/null
  keys Return # English
  local start
  for _ in $(seq 300); do
    start="$(xdotool search --onlyvisible --name '^Veltrana$' 2>/dev/null | grep -vx "$menu" | tail -1 || true)"
    [ -n "$start" ] && break
    sleep 0.1
  done
  [ -n "$start" ] || fail "no message \"Press the Enter key to begin the test.\""
  xdotool windowfocus --sync "$start"
  keys Return
  TEST_WID="$(focus_matching '^Question Presentation$')"
  keys Return Return # general and section 1 instructions
}

# The client answers items $1 to $2 with the pattern; the section notes are
# passed as they come. Stops before the completion message is answered.
answer_items() {
  local item choice downs
  for item in $(seq "$1" "$2"); do
    choice=$(choice_of "$item")
    downs=()
    for _ in $(seq "$choice"); do downs+=(Down); done
    keys "${downs[@]}" Return
    if [ "$item" = 84 ] || [ "$item" = 106 ]; then
      focus_matching '^Presentation Note$' >/dev/null
      keys Return
      until_true 100 "the section note after item $item did not close" window_gone '^Presentation Note$'
      xdotool windowfocus --sync "$TEST_WID"
      keys Return # the section instructions
    fi
  done
}

# The secret code hands the computer back; the main menu then ends the program.
hand_back_and_exit() {
  focus_matching '^Secret Code$' >/dev/null
  xdotool type --delay 40 "$SECRET"
  keys Return Return
  until_true 100 "the secret code prompt did not close" window_gone '^Secret Code$'
  exit_from_main_menu
}
exit_from_main_menu() {
  local menu
  menu="$(main_menu)"
  xdotool windowfocus --sync "$menu"
  keys Down Down Return # "Exit Application"
  until_true 100 "the program did not end from the main menu" app_gone
  wait "$APP_PID" || fail "the program exited with an error"
  APP_PID=""
}

stored_record() { tail -c 291 "$RECORDS"; }

EXPECTED="$(expected_answers)"
SIZE0="$(stat -c %s "$RECORDS")"

# --- 1. Killed after item 60, continued after the restart.
start_program
begin_new_client_test
answer_items 1 60
until_true 300 "the journal does not hold 60 answers" journal_holds 60
[ "$(stat -c %s "$RECORDS")" = "$SIZE0" ] || fail "Data501.TAV changed during the test"
INTAKE="$(journal_intake)"
kill_program

start_program
focus_matching '^Unfinished Test$' >/dev/null
if [ -n "${VELTRANA_E2E_SHOTS:-}" ]; then import -window root "$VELTRANA_E2E_SHOTS/unfinished.png" || true; fi
keys Return # continue
TEST_WID="$(focus_matching '^Question Presentation$')"
answer_items 61 124
focus_matching '^Presentation Note$' >/dev/null
keys Return
hand_back_and_exit

[ "$(stat -c %s "$RECORDS")" = $((SIZE0 + 291)) ] || fail "Data501.TAV is $(stat -c %s "$RECORDS") bytes, expected $((SIZE0 + 291))"
STORED_ANSWERS="$(stored_record | LC_ALL=C cut -c166-289)"
[ "$STORED_ANSWERS" = "$EXPECTED" ] || fail "after resuming the record holds $STORED_ANSWERS, expected $EXPECTED"
[ "$(stored_record | LC_ALL=C cut -c1-165)" = "$INTAKE" ] || fail "the intake data typed before the kill was not stored"
[ "$(stored_record | cut -c1-13)" = "Testa        " ] || fail "the client's name was not stored"
[ ! -e "$JOURNAL" ] || fail "the journal is still there after the record was stored"
echo "$E2E_NAME: killed after item 60, continued at item 61: all 124 answers and the intake data stored"

# --- 2. Killed while the completion message shows.
SIZE1="$(stat -c %s "$RECORDS")"
start_program
begin_new_client_test
answer_items 1 124
focus_matching '^Presentation Note$' >/dev/null
kill_program
[ "$(stat -c %s "$RECORDS")" = $((SIZE1 + 291)) ] || fail "the record was not stored before the completion message"
[ "$(stored_record | LC_ALL=C cut -c166-289)" = "$EXPECTED" ] || fail "the record stored before the completion message is wrong"
[ ! -e "$JOURNAL" ] || fail "the journal stayed after the record was stored"
start_program
main_menu >/dev/null
[ "$(visible 'Unfinished Test')" = 0 ] || fail "an unfinished test was offered for a stored client"
exit_from_main_menu
echo "$E2E_NAME: killed at the completion message: the record was stored and nothing offered again"

# --- 3. Escape and the secret code discard the unfinished test.
SIZE2="$(stat -c %s "$RECORDS")"
BEFORE="$WORK/records-before"
cp "$RECORDS" "$BEFORE"
start_program
begin_new_client_test
answer_items 1 10
until_true 300 "the journal does not hold 10 answers" journal_holds 10
kill_program
start_program
focus_matching '^Unfinished Test$' >/dev/null
keys Escape
focus_matching '^Secret Code$' >/dev/null
xdotool type --delay 40 "$SECRET"
keys Return Return
exit_from_main_menu
cmp -s "$RECORDS" "$BEFORE" || fail "discarding the unfinished test changed Data501.TAV"
[ "$(stat -c %s "$RECORDS")" = "$SIZE2" ] || fail "a record was stored for the discarded test"
[ ! -e "$JOURNAL" ] || fail "the journal is still there after it was discarded"
echo "$E2E_NAME: Escape and the secret code discarded the unfinished test; nothing stored"
echo "$E2E_NAME: passed"
