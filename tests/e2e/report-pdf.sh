#!/usr/bin/env bash
# Headless PDF export: `veltrana-cli report --client N --pdf FILE` on a demo
# data folder. The PDF must have three or more pages (the page breaks of the
# report page are kept) and its text must hold the client's name, the six
# scale headings and the answers table. A client name with HTML markup must
# come out as text. The option must refuse --all and a folder it cannot write.
set -euo pipefail
E2E_NAME=report-pdf
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

for tool in pdfinfo pdftotext dd; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$CLI" ] || fail "build $CLI first"
[ -x "$BUILD/bin/veltrana-pdf" ] || fail "build $BUILD/bin/veltrana-pdf first (a build with the GUI)"

demo_work

# Client 3 gets a last name with markup in it (25 bytes, blank-padded).
printf '%-25s' '<b>Bold</b>&Co' | dd of="$RECORDS" bs=1 seek=$((2 * 291 + 25)) conv=notrunc status=none

# check_pdf CLIENT NAME: exports client CLIENT and checks the PDF.
check_pdf() {
    local client="$1" name="$2" pdf="$WORK/client-$1.pdf" out pages text
    out="$("$CLI" report --program-dir "$PROGRAM" --data-dir "$DATA" --client "$client" --pdf "$pdf")" ||
        fail "veltrana-cli report --client $client --pdf failed"
    grep -qxF "$pdf" <<<"$out" || fail "the command did not name the PDF: $out"
    [ -s "$pdf" ] || fail "no PDF for client $client"
    pages="$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')"
    [ "${pages:-0}" -ge 3 ] || fail "the PDF of client $client has ${pages:-0} pages, expected 3 or more"
    text="$(pdftotext "$pdf" -)"
    for needle in "$name" "Truthfulness Scale" "Alcohol Scale" "Drug Scale" "Substance Use Disorder" \
        "Driver Risk Scale" "Stress Management Scale" "TAV Answers"; do
        grep -qF -- "$needle" <<<"$text" || fail "the PDF of client $client does not hold '$needle'"
    done
    # The answers table: the rows of item numbers with the answers after them.
    grep -qE '^1 - 50 ' <<<"$(pdftotext -layout "$pdf" -)" || fail "the PDF of client $client has no answers table"
    # Page 2 and 3 of the report begin on new sheets.
    pdftotext -f 2 -l 2 "$pdf" - | grep -qF -- "-2-" || fail "sheet 2 of client $client is not report page 2"
    echo "report-pdf: client $client: $pages pages"
}

NAME1="$("$CLI" list --program-dir "$PROGRAM" --data-dir "$DATA" | sed -n '1{s/^1-\([^,]*\), \(.*\)$/\2 \1/p}')"
[ -n "$NAME1" ] || fail "no name for client 1"
check_pdf 1 "$NAME1"
check_pdf 3 "<b>bold</b>&co"

# --pdf goes with one client only, and a PDF that cannot be written fails.
if "$CLI" report --program-dir "$PROGRAM" --data-dir "$DATA" --all --pdf "$WORK/all.pdf" >/dev/null 2>&1; then
    fail "--all --pdf was accepted"
fi
if "$CLI" report --program-dir "$PROGRAM" --data-dir "$DATA" --client 1 --pdf "$WORK/no/such/folder/x.pdf" \
    >/dev/null 2>"$WORK/err"; then
    fail "a PDF in a missing folder was reported as written"
fi
grep -qF "could not be written" "$WORK/err" || fail "unclear message for an unwritable PDF: $(cat "$WORK/err")"
echo "report-pdf: passed"
