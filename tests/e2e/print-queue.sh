#!/usr/bin/env bash
# Print all through a real print queue: CUPS with a PDF printer as the
# default printer, the program under a real X server driven by keys
# (Supervisor Options, "Print all clients' reports", the secret code) on a
# 12-client demo folder. The queue must receive 12 jobs. The same run again,
# printed through Qt's own PDF output (VELTRANA_PRINT_PDF_DIR), must give 12
# PDFs holding each client's name and the six scale headings. Prints the time
# per client. cupsd is stopped at the end only when this script started it.
set -euo pipefail
E2E_NAME=print-queue
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
CODE="Q"
KEY_DELAY=80
KEY_PAUSE=0.3

for tool in Xvfb xdotool lpadmin lpstat pdftotext /usr/sbin/cupsd; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$APP" ] && [ -x "$CLI" ] || fail "build $APP and $CLI first"
[ -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ] || fail "cups-pdf is not installed"

WORK="$(mktemp -d)"
touch "$WORK/marker"
STARTED_CUPSD=""
ADDED_PRINTER=""
OLD_DEFAULT=""
cleanup() {
    stop_processes
    [ -n "$ADDED_PRINTER" ] && lpadmin -x PDF 2>/dev/null || true
    [ -n "$OLD_DEFAULT" ] && lpadmin -d "$OLD_DEFAULT" 2>/dev/null || true
    if [ -n "$STARTED_CUPSD" ]; then
        cupsd_pid="$(cat /run/cups/cupsd.pid 2>/dev/null || pgrep -x -o cupsd || true)"
        [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null || true
    fi
    wait 2>/dev/null || true
    # The queue's output of this run.
    [ -e "$WORK/marker" ] && find "$HOME/PDF" -maxdepth 1 -type f -newer "$WORK/marker" -delete 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The print queue: start cupsd unless it runs, add the PDF printer unless it
# exists, make it the default (the previous default is put back at the end).
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    /usr/sbin/cupsd
    STARTED_CUPSD=1
    for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.2; done
fi
OLD_DEFAULT="$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')"
if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    ADDED_PRINTER=1
fi
lpadmin -d PDF
cupsenable PDF 2>/dev/null || true
OUT_DIR="$HOME/PDF"
mkdir -p "$OUT_DIR"

PROGRAM="$WORK/program"
DATA="$WORK/data"
demo_folders "$PROGRAM" "$DATA"
"$CLI" set-secret-code --program-dir "$PROGRAM" --reset --code "$CODE" >/dev/null || fail "set-secret-code"
COUNT=$(( $(stat -c %s "$DATA/Data501.TAV") / 291 ))
[ "$COUNT" = 12 ] || fail "the demo folder holds $COUNT clients, expected 12"

start_xvfb 1280x1024x24
private_runtime_dir

# One Print all run; waits until the main menu is back, then quits.
print_all() {
    open_main_menu
    keys Down Return                      # "Supervisor Options" (from "Add New Client")
    focus_window "Supervisor Options"
    keys Down Down Tab Return             # "Print all clients' reports", Execute Selection
    focus_window "Secret Code"
    xdotool type --delay 40 "$CODE"; keys Return
    START=$(date +%s.%N)
    keys Return
    # Back at the main menu when the run is over.
    for _ in $(seq 600); do
        xdotool search --onlyvisible --name '^Supervisor Options$' >/dev/null 2>&1 || break
        sleep 0.2
    done
    END=$(date +%s.%N)
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=""
}

# 1. Through the print queue.
before=$(ls "$OUT_DIR" 2>/dev/null | wc -l)
print_all
QUEUE_SECONDS=$(echo "$END - $START" | bc)
for _ in $(seq 300); do
    done_jobs=$(( $(ls "$OUT_DIR" | wc -l) - before ))
    [ "$done_jobs" -ge 12 ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ] && break
    sleep 0.2
done
QUEUE_DONE=$(date +%s.%N)
done_jobs=$(( $(ls "$OUT_DIR" | wc -l) - before ))
[ "$done_jobs" = 12 ] || fail "the print queue produced $done_jobs jobs, expected 12 (app log: $(cat "$WORK/app.log"))"
[ -e "$PROGRAM/temp12" ] && [ ! -e "$PROGRAM/temp13" ] || fail "temp1..temp12 not left in the program folder"
echo "print-queue: 12 print jobs; $(echo "scale=3; $QUEUE_SECONDS / 12" | bc) s per client in the program," \
    "$(echo "scale=3; ($QUEUE_DONE - $START) / 12" | bc) s per client until the queue had written every job"

# 2. The same run through Qt's own PDF output.
export VELTRANA_PRINT_PDF_DIR="$WORK/qtpdf"
print_all
unset VELTRANA_PRINT_PDF_DIR
PDF_SECONDS=$(echo "$END - $START" | bc)
[ "$(ls "$WORK/qtpdf" | wc -l)" = 12 ] || fail "Qt's PDF output holds $(ls "$WORK/qtpdf" | wc -l) files, expected 12"
n=0
while IFS= read -r entry; do
    n=$((n + 1))
    last="${entry#*-}"; last="${last%%,*}"; first="${entry#*, }"
    pdf="$(ls "$WORK/qtpdf"/report-"$n"-*.pdf 2>/dev/null | head -1)"
    [ -n "$pdf" ] || fail "no PDF for client $n"
    text="$(pdftotext "$pdf" - | tr -s ' \n' ' ')"
    for needle in "$first" "$last" "Truthfulness Scale" "Alcohol Scale" "Drug Scale" "Substance Use Disorder" \
        "Driver Risk Scale" "Stress Management Scale"; do
        grep -qiF -- "$needle" <<<"$text" || fail "the printed report of client $n ($entry) does not hold '$needle'"
    done
done < <("$CLI" list --program-dir "$PROGRAM" --data-dir "$DATA")
[ "$n" = 12 ] || fail "listed $n clients"
echo "print-queue: Qt PDF output: 12 reports with names and scale headings; $(echo "scale=3; $PDF_SECONDS / 12" | bc) s per client"
echo "print-queue: passed"
