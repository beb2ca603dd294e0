#!/usr/bin/env bash
# A client takes the whole on-screen test in English and in Spanish on a real
# X server, with the keyboard only (xdotool): staff start the program, choose
# "Add New Client" and the on-screen test from the main menu, fill in the
# client information and court history, and the client answers with a fixed
# pattern;
# the stored answer string must match the pattern, and the secret-code prompt
# must follow the test until the right code is typed. Then the English test is
# taken again with a PulseAudio null sink: the sound files of the item bank
# must be opened in the order the client meets them, reach the sink, and the
# test must still complete; the first two runs have no sound server at all
# and complete silently.
#
# Environment: VELTRANA_BUILD_DIR (default: build) names the build folder.
set -euo pipefail

E2E_NAME=onscreen-test
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
# Here a relative build folder is taken from the current folder.
BUILD="${VELTRANA_BUILD_DIR:-$ROOT/build}"
[ -d "$BUILD" ] || { echo "onscreen-test: no build folder $BUILD"; exit 1; }
BUILD="$(cd "$BUILD" && pwd)"
APP="$BUILD/bin/veltrana"
CLI="$BUILD/bin/veltrana-cli"
PROGRAM_BUILT="$BUILD/program"
SECRET="K"

for tool in Xvfb xdotool sqlite3; do
  command -v "$tool" >/dev/null || { echo "onscreen-test: $tool is not installed"; exit 1; }
done
[ -x "$APP" ] && [ -x "$CLI" ] || { echo "onscreen-test: build $APP and $CLI first"; exit 1; }
[ -f "$PROGRAM_BUILT/tav.db" ] || { echo "onscreen-test: $PROGRAM_BUILT/tav.db is not built"; exit 1; }

WORK="$(mktemp -d /tmp/veltrana-onscreen.XXXXXX)"
KEEP_WORK="${VELTRANA_E2E_KEEP:-}"
trap cleanup EXIT
# Keys go out KEY_DELAY ms apart (default 25) with no pause after them.
KEY_PAUSE=""

start_xvfb 1024x768x24 "$WORK/xvfb.log"

# The visible windows whose title matches $1, one id a line.
visible_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | sort || true
}

# Waits for a visible window matching $1 that is not among the ids in $2 (the
# main window and a message box can share a title) and gives it the focus.
focus_new_window() {
  local wid=""
  for _ in $(seq 300); do
    wid="$(comm -13 <(echo "$2") <(visible_windows "$1") | grep . | tail -1 || true)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no new window \"$1\""
  xdotool windowfocus --sync "$wid"
  echo "$wid"
}

# The answer pattern: item n takes choice 1 + n mod (its number of choices).
choice_of() {
  local item=$1
  if [ "$item" -le 84 ]; then echo $((1 + item % 2)); else echo $((1 + item % 4)); fi
}

# Takes the test in language $1; $2 = pattern ("pattern" or "first").
take_test() {
  local language=$1 pattern=$2
  local title note final
  if [ "$language" = Spanish ]; then
    title='^Presentación de preguntas$'; note='^Nota de Presentación$'; final='^Nota de Presentacion$'
  else
    title='^Question Presentation$'; note='^Presentation Note$'; final='^Presentation Note$'
  fi

  RUN=$((${RUN:-0} + 1))
  local program="$WORK/program-$RUN" data="$WORK/data-$RUN"
  # The settings and item bank are copied (the secret code is set in the
  # copy); the sounds are shared with the build.
  demo_folders "$program" "$data"
  ln -s "$PROGRAM_BUILT/TAVTEST" "$program/TAVTEST"
  "$CLI" set-secret-code --program-dir "$program" --reset --code "$SECRET" >/dev/null
  local before
  before="$(stat -c %s "$data/Data501.TAV")"

  QT_QPA_PLATFORM=xcb launch_program "$program" "$data" 1 "$WORK/app-$RUN.log"
  FAIL_LOG="$WORK/app-$RUN.log ${VELTRANA_SOUND_LOG:-}"
  local menu
  if wait_splash_gone 150 0.2 1; then sleep 0.5; fi
  menu="$(visible_windows '^Veltrana$')"
  [ "$(echo "$menu" | grep -c .)" = 1 ] || fail "$language: the main menu did not come up"
  xdotool windowfocus --sync "$menu"
  sleep 0.3
  keys Return # "Add New Client" has the focus
  focus_matching '^Entry Method$' >/dev/null
  sleep 0.3
  keys Return # the on-screen test has the focus

  focus_matching '^Client Information$' >/dev/null
  sleep 0.3
  entries "Testa" "Pantalla" "T" "P123456789012" "4455" "37" "11/23/1987" "2" "3" "2" "4" "12" "004"
  keys Return # Information OK
  focus_matching '^Court History$' >/dev/null
  sleep 0.3
  typed "1"; keys Tab
  entries ".11" "06/30/2024" "2" "2" "2" "1" "2" "0" "1" "0" "0" "0" "0" "1" "2"
  keys shift+Tab shift+Tab Return # from Arrest reason back to Information OK

  focus_matching '^Select Presentation Language$' >/dev/null
  sleep 0.3
  if [ "$language" = Spanish ]; then keys Down Return; else keys Return; fi
  focus_new_window '^Veltrana$' "$menu" >/dev/null
  keys Return # "Press the Enter key to begin the test."

  local test_wid expected="" item choice downs
  test_wid="$(focus_matching "$title")"
  keys Return Return # general and section 1 instructions
  for item in $(seq 1 124); do
    if [ "$pattern" = first ]; then choice=1; else choice=$(choice_of "$item"); fi
    expected+="$choice"
    downs=()
    for _ in $(seq "$choice"); do downs+=(Down); done
    keys "${downs[@]}" Return
    sleep "${ITEM_PAUSE:-0}"
    if [ "$item" = 84 ] || [ "$item" = 106 ]; then
      focus_matching "$note" >/dev/null
      keys Return
      sleep 0.3
      xdotool windowfocus --sync "$test_wid"
      keys Return # section instructions
    elif [ "$item" = 124 ]; then
      focus_matching "$final" >/dev/null
      keys Return
    fi
  done

  # The computer goes back to staff only with the secret code: a cancelled
  # prompt comes back.
  focus_matching '^Secret Code$' >/dev/null
  keys Escape
  sleep 0.5
  kill -0 "$APP_PID" 2>/dev/null || fail "$language: the program went on without the secret code"
  focus_matching '^Secret Code$' >/dev/null
  xdotool type --delay 40 "$(echo "$SECRET" | tr 'A-Z' 'a-z')"
  keys Return Return
  # Back at the main menu with the secret code: the program exits from it.
  sleep 0.5
  kill -0 "$APP_PID" 2>/dev/null || fail "$language: the program ended after the hand-back"
  xdotool windowfocus --sync "$menu"
  sleep 0.3
  keys Down Down Return # "Exit Application" (from "Add New Client")
  for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$APP_PID" 2>/dev/null && fail "$language: the main menu did not take the keyboard after the hand-back"
  wait "$APP_PID" || { cat "$WORK/app-$RUN.log"; fail "$language: the program exited with an error"; }
  APP_PID=""

  local after stored
  after="$(stat -c %s "$data/Data501.TAV")"
  [ "$after" -eq $((before + 291)) ] || fail "$language: Data501.TAV is $after bytes, expected $((before + 291))"
  [ "$(tail -c 291 "$data/Data501.TAV" | cut -c1-5)" = "Testa" ] || fail "$language: the new client's name was not stored"
  stored="$(tail -c 291 "$data/Data501.TAV" | cut -c166-289)"
  [ "$stored" = "$expected" ] || fail "$language: the file holds $stored"
  echo "onscreen-test: $language test taken, answers stored: $expected"
}

take_test English pattern
take_test Spanish pattern

# --- With a sound server: a null sink started here, private to this test.
if ! command -v pulseaudio >/dev/null; then
  echo "onscreen-test: pulseaudio is not installed; the sound run is skipped"
  exit 0
fi
private_runtime_dir
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit >"$WORK/pulse.log" 2>&1 &
EXTRA_PIDS+=("$!")
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/pulse/native" ] || fail "the PulseAudio server did not start"
[ -n "$(pactl list short sinks)" ] || fail "no sink on the PulseAudio server"

export VELTRANA_SOUND_LOG="$WORK/sound.log"
rm -f "$VELTRANA_SOUND_LOG"
# Watch the sink while the test runs: the stream of the player must show up.
(for _ in $(seq 600); do pactl list short sink-inputs >>"$WORK/sink-inputs.log" 2>/dev/null; sleep 0.2; done) &
WATCH_PID=$!
KEY_DELAY=40 ITEM_PAUSE=0.25 take_test English first
kill "$WATCH_PID" 2>/dev/null || true

# Expected order of the files opened: the instructions, then for each item its
# question and the first choice; the section instructions after items 84 and
# 106. Short names stand for the common answer words.
sound_name() {
  local n
  n="$(echo "$1" | sed 's/^ *//; s/ *$//')"
  case "$(echo "$n" | tr 'a-z' 'A-Z')" in
    "") echo "" ;;
    T) echo True.wav ;; F) echo False.wav ;; Y) echo Yes.wav ;; N) echo No.wav ;;
    *) echo "$n.wav" ;;
  esac
}
expected_sounds() {
  echo Inst0.wav
  echo Inst1.wav
  sqlite3 -separator '|' "$PROGRAM_BUILT/tav.db" "SELECT ID, QuestionAudio, ChoiceAudio1 FROM English" |
    while IFS='|' read -r id question choice; do
      [ "$id" = 85 ] && echo Inst2.wav
      [ "$id" = 107 ] && echo Inst3.wav
      sound_name "$question"
      sound_name "$choice"
    done
}
expected_sounds | grep -v '^$' >"$WORK/sounds-expected"
grep '^open ' "$VELTRANA_SOUND_LOG" | sed 's|.*/||' >"$WORK/sounds-opened"
if ! diff -u "$WORK/sounds-expected" "$WORK/sounds-opened" >"$WORK/sounds.diff"; then
  head -40 "$WORK/sounds.diff"
  fail "the sounds opened differ from the item bank's order"
fi
grep '^open ' "$VELTRANA_SOUND_LOG" >"$WORK/opened-paths"
grep -qv "/TAVTEST/sound/English/" "$WORK/opened-paths" && fail "sounds taken from outside the English folder"
played="$(grep -c '^playing ' "$VELTRANA_SOUND_LOG" || true)"
[ "$played" -ge 10 ] || fail "only $played sounds reached the sink"
grep -q '^playing .*/Inst0.wav$' "$VELTRANA_SOUND_LOG" || fail "the general instructions were not heard"
grep -q . "$WORK/sink-inputs.log" || fail "no stream ever reached the PulseAudio sink"
echo "onscreen-test: with sound: $(wc -l <"$WORK/sounds-opened") files opened in order, $played heard through the null sink"
echo "onscreen-test: passed"
