#!/usr/bin/env bash
# "Print Report" as a supervisor uses it, under a real X server with the
# keyboard: Supervisor Options, the secret code, the client's report, Print
# Report, and Print in the print dialog (its "Print to File" printer), once
# where the paper is A4 and once where it is US Letter; Escape closes the
# report window. Then the same page saved as a PDF. The printed PDF must be on that paper, hold the same
# words as the saved one (none cut at the right edge), and every word must
# lie at least 5 mm inside the sheet. The window titles are checked on the
# way: each is its caption alone. The saved PDF is written by veltrana-pdf,
# which shares the report window's PDF code.
# Set PRINT_E2E_OUT=folder to keep the PDFs and a screenshot of each dialog.
set -euo pipefail
E2E_NAME=report-print-xdotool
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"
KEY_DELAY=60

need_tools Xvfb xdotool import pdftotext pdfinfo awk
need_program

demo_work
FAIL_LOG="$WORK/app.log"
OUT="${PRINT_E2E_OUT:-$WORK/out}"
mkdir -p "$OUT"
start_xvfb 1024x768x24
private_runtime_dir
# No print server: the dialog offers Qt's "Print to File (PDF)" printer.
export CUPS_SERVER="$WORK/no-cups-server"

# wait_for TRIES COMMAND...: runs COMMAND every 0.1 s until it succeeds, at
# most TRIES times; returns 1 when it never did.
wait_for() {
    local tries=$1 _
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended"
        sleep 0.1
    done
    return 1
}

# words PDF: one line per word, "xMin yMin xMax yMax page-width page-height word".
words() {
    pdftotext -bbox "$1" - | awk '
        /<page / { match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8)
                   match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) }
        /<word / { line = $0
                   n = split(line, parts, "\"")
                   text = line; sub(/^.*">/, "", text); sub(/<\/word>.*$/, "", text)
                   print parts[2], parts[4], parts[6], parts[8], w, h, text }'
}

# print_and_save LANGUAGE PAPER WIDTH HEIGHT: one run of the program in that
# locale; prints the report and saves it as a PDF, then checks both.
print_and_save() {
    local lang=$1 paper=$2 width=$3 height=$4 home="$WORK/home-$2" printed saved
    mkdir -p "$home/Documents" "$WORK/cwd-$paper"
    (
        cd "$WORK/cwd-$paper"
        export HOME="$home" LANG="$lang" LC_ALL="$lang"
        launch_program "$PROGRAM" "$DATA" 1 "$WORK/app.log"
        echo "$APP_PID" >"$WORK/pid"
    )
    APP_PID="$(cat "$WORK/pid")"
    wait_splash_gone 150 0.1 3 || fail "the main menu did not appear"
    focus_window Veltrana
    keys Down Return # "Supervisor Options" (from "Add New Client")
    focus_window "Supervisor Options"
    keys Tab Return # "Print current client's report", Execute Selection
    focus_window "Secret Code"
    xdotool type --delay 40 "v"
    keys Return Return
    focus_window "Client Report"
    # The page has the keyboard; Tab goes through its links (the manual, in
    # each page's footer) and then on to "Print Report".
    local links tabs=()
    links=$(grep -o "<a " "$PROGRAM/VUVEV.html" | wc -l)
    for _ in $(seq $((links + 1))); do tabs+=(Tab); done
    keys "${tabs[@]}" Return
    focus_window "Print Report"
    import -window root "$OUT/print-dialog-$paper.png"
    keys Return # Print, to the file the dialog proposes
    wait_for 600 bash -c 'f="$(find "$1" "$2" -maxdepth 1 -name "*.pdf" | head -1)"; [ -s "$f" ] &&
        pdfinfo "$f" >/dev/null 2>&1' _ "$WORK/cwd-$paper" "$home" || fail "no printed PDF"
    printed="$(find "$WORK/cwd-$paper" "$home" -maxdepth 1 -name '*.pdf' | head -1)"

    focus_window "Client Report"
    keys Escape
    wait_for 50 test "$(visible 'Client Report')" = 0 || fail "Escape did not close the report window"
    focus_window Veltrana
    keys alt+x
    wait_for 100 bash -c '! kill -0 "$1" 2>/dev/null' _ "$APP_PID" || fail "the program did not end"
    wait "$APP_PID" || true
    APP_PID=""
    # "Save as PDF" of the same page in the same locale, through the tool
    # that shares its code.
    saved="$WORK/saved-$paper.pdf"
    LANG="$lang" LC_ALL="$lang" "$BUILD/bin/veltrana-pdf" "$PROGRAM/VUVEV.html" "$saved" ||
        fail "veltrana-pdf did not write $saved"
    cp "$printed" "$OUT/printed-$paper.pdf"
    cp "$saved" "$OUT/saved-$paper.pdf"

    # The paper chosen, every word 5 mm (14.17 pt) inside it, the words the
    # same as "Save as PDF" writes.
    words "$printed" >"$WORK/printed-$paper.words"
    words "$saved" >"$WORK/saved-$paper.words"
    [ -s "$WORK/printed-$paper.words" ] || fail "$paper: the printed PDF has no text"
    awk -v W="$width" -v H="$height" -v P="$paper" '
        NR == 1 && (($5 - W) > 1 || (W - $5) > 1 || ($6 - H) > 1 || (H - $6) > 1) {
            printf "%s: the page is %s x %s pt\n", P, $5, $6; bad = 1 }
        { m = 5 / 25.4 * 72
          if ($1 < m || $2 < m || $3 > $5 - m || $4 > $6 - m) {
              printf "%s: \"%s\" at %s,%s-%s,%s is within 5 mm of the edge\n", P, $7, $1, $2, $3, $4; bad = 1 } }
        END { exit bad }' "$WORK/printed-$paper.words" || fail "$paper: words too near the edge (above)"
    cut -d' ' -f7- "$WORK/printed-$paper.words" | sort >"$WORK/printed-$paper.list"
    cut -d' ' -f7- "$WORK/saved-$paper.words" | sort >"$WORK/saved-$paper.list"
    diff "$WORK/saved-$paper.list" "$WORK/printed-$paper.list" >"$WORK/diff-$paper" ||
        fail "$paper: the printed words differ from the saved ones: $(head -20 "$WORK/diff-$paper")"
    grep -qE '^[0-9]+%$' "$WORK/printed-$paper.list" || fail "$paper: no whole percentage printed"
    echo "report-print-xdotool: $paper: $(wc -l <"$WORK/printed-$paper.list") words, $(pdfinfo "$printed" |
        awk '/^Pages:/ {print $2}') pages, all inside the margins"
}

print_and_save en_GB.UTF-8 A4 595.3 841.9
print_and_save en_US.UTF-8 Letter 612 792
echo "report-print-xdotool: passed"
