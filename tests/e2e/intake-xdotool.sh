#!/usr/bin/env bash
# A staff member at the keyboard, under a real X server with no window
# manager and no mouse: adds a new client through the answer-sheet road with
# all 124 answers typed at 50 keys per second, then edits an existing client.
# The records file must then hold exactly what was typed, and the edit must
# change nothing but the edited fields.
set -euo pipefail
E2E_NAME=intake-xdotool
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
KEY_DELAY=60
KEY_PAUSE=0.2

need_tools Xvfb xdotool cmp dd od
need_program

# Program folder copy, and a demo data folder with existing clients.
demo_work --with-sounds
COUNT=$(( $(stat -c %s "$RECORDS") / 291 ))

start_xvfb 1280x1024x24
private_runtime_dir

stop_program() {
    focus_window Veltrana
    keys Down Down Return               # "Exit Application" (from "Add New Client")
    for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program did not exit from the main menu"
    wait "$APP_PID" || fail "the program exited with an error"
    APP_PID=""
}

# records_changed: waits up to 10 s for the records file to differ from
# $WORK/before.tav (the store after Save); fails when it does not.
records_changed() {
    for _ in $(seq 100); do cmp -s "$RECORDS" "$WORK/before.tav" || return 0; sleep 0.1; done
    fail "the records file did not change after Save"
}

field() { dd if="$1" bs=1 skip=$(( ($2 - 1) * 291 + $3 )) count="$4" status=none; }

# ---------------------------------------------------------------------------
# 1. A new client through "Enter Test Data from Answer Sheet".
cp "$RECORDS" "$WORK/before.tav"
open_main_menu
keys Return                             # "Add New Client" has the focus
focus_window "Entry Method"
keys Down Return                        # "Enter Test Data from Answer Sheet"

focus_window "Client Information"
entries "Robin" "Okafor" "T" "R123456789012" "4455" "37" "11/23/1987" "2" "3" "2" "4" "12" "004"
keys Return                             # Information OK

focus_window "Court History"
typed "1"; keys Tab
entries ".11" "06/30/2024" "2" "2" "2" "1" "2" "0" "1" "0" "0" "0" "0" "1" "2"
keys shift+Tab shift+Tab Return          # from Arrest reason back to Information OK

focus_window "Client Responses"
ANSWERS=""
for id in $(seq 1 124); do
    if [ "$id" -le 84 ]; then ANSWERS+=$(( id % 2 + 1 )); else ANSWERS+=$(( id % 5 )); fi
done
typed "$ANSWERS"
keys Tab Return                         # Save
records_changed
stop_program

NEW=$(( COUNT + 1 ))
[ $(( $(stat -c %s "$RECORDS") / 291 )) = "$NEW" ] || fail "the records file does not hold the new client"
[ "$(field "$RECORDS" "$NEW" 165 124)" = "$ANSWERS" ] || fail "stored answers differ: $(field "$RECORDS" "$NEW" 165 124)"
[ "$(field "$RECORDS" "$NEW" 0 5)" = "Robin" ] || fail "first name not stored"
[ "$(field "$RECORDS" "$NEW" 110 17)" = "R123-456-78-901-2" ] || fail "licence not stored"
[ "$(field "$RECORDS" "$NEW" 58 10)" = "11/23/1987" ] || fail "date of birth not stored"
[ "$(field "$RECORDS" "$NEW" 128 5)" = ".11  " ] || fail "blood alcohol level not stored"
echo "intake-xdotool: new client stored with the 124 typed answers"

# ---------------------------------------------------------------------------
# 2. Edit an existing client whose editing is not locked (name present, fewer
#    than 2 edits): another agency, and the first answer changed to 2.
cp "$RECORDS" "$WORK/before.tav"
C=""
for n in $(seq 1 "$COUNT"); do
    ed=$(field "$RECORDS" "$n" 289 1 | tr -d ' '); nd=$(field "$RECORDS" "$n" 290 1)
    if [ "$nd" != "1" ] && [ "${ed:-0}" -le 1 ] 2>/dev/null; then C=$n; break; fi
done
[ -n "$C" ] || fail "the demo folder has no client that can be edited"
OLD_AGENCY=$(field "$RECORDS" "$C" 107 3 | tr -d ' ')
if [ "$OLD_AGENCY" = "1" ]; then NEW_AGENCY="004"; NEW_CODE="4  "; else NEW_AGENCY="001"; NEW_CODE="1  "; fi
OLD_EDITS=$(field "$RECORDS" "$C" 289 1 | tr -d ' ')
NEW_EDITS=$(( ${OLD_EDITS:-0} + 1 ))

open_main_menu
keys Down Down Tab                      # to the client list (client 1 selected)
for _ in $(seq 2 "$C"); do keys Down; done
keys Return Return                      # "Edit Current Client"
focus_window "Client Information"
keys shift+Tab                          # from Information OK to Agency
typed "$NEW_AGENCY"
keys Return Return                      # accept the agency, Information OK
focus_window "Court History"
keys Return                             # Information OK, nothing changed
focus_window "Client Responses"
typed "2"
keys shift+Tab shift+Tab Return         # Save
records_changed
stop_program

# The expected file: the old one with exactly these fields replaced.
cp "$WORK/before.tav" "$WORK/expected.tav"
put() { printf '%s' "$3" | dd of="$WORK/expected.tav" bs=1 seek=$(( ($1 - 1) * 291 + $2 )) conv=notrunc status=none; }
put "$C" 107 "$NEW_CODE"
put "$C" 289 "$NEW_EDITS"
put "$C" 165 "2"
if ! cmp "$WORK/expected.tav" "$RECORDS"; then
    cmp -l "$WORK/expected.tav" "$RECORDS" | head >&2 || true
    fail "the edit changed more than the edited fields"
fi
echo "intake-xdotool: edited client $C changed in the edited fields only"
echo "intake-xdotool: passed"
