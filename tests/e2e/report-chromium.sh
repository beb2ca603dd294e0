#!/usr/bin/env bash
# The report as a reader sees it: a demo data folder, one client renamed to
# "José O’Brien" (accent and typographic apostrophe, stored in Windows-1252),
# `veltrana-cli report`, then headless Chromium takes a screenshot of the page
# and prints it to PDF. The PDF must have three or more pages, hold the
# client's name and the six scale headings, and start pages 2 and 3 of the
# report on new sheets under the running page header.
# Set REPORT_E2E_OUT=folder to keep the screenshot, the PDF and its pages.
set -euo pipefail
E2E_NAME=report-chromium
# shellcheck source-path=SCRIPTDIR source=lib/common.sh
source "$(dirname "$0")/lib/common.sh"

for tool in chromium pdfinfo pdftotext dd; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -x "$CLI" ] || fail "build $CLI first"

# Program folder: the files of the build's program folder (not the sounds).
demo_work

# Client 1 becomes José O’Brien: first name at offset 0, last name at offset
# 25, 25 bytes each, Windows-1252 (é = E9, ’ = 92), blank-padded.
printf 'Jos\xe9%21s' '' | dd of="$RECORDS" bs=1 seek=0 conv=notrunc status=none
printf 'O\x92Brien%18s' '' | dd of="$RECORDS" bs=1 seek=25 conv=notrunc status=none

OUT="$("$CLI" report --program-dir "$PROGRAM" --data-dir "$DATA" --client 1)" || fail "veltrana-cli report"
PAGE="$PROGRAM/VUVEV.html"
[ "$OUT" = "$PAGE" ] || fail "report printed '$OUT', expected '$PAGE'"
[ -s "$PROGRAM/REPORT.PRN" ] || fail "no REPORT.PRN"
head -c 8 "$PAGE" | od -An -tx1 | grep -q 'ef bb bf 3c 6c 69 6e 6b' || fail "the page does not start with a BOM and <link"

browser() {
    local profile
    profile="$(mktemp -d -p "$WORK")"
    timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" "$@" >/dev/null 2>&1 || true
}
browser --screenshot="$WORK/report.png" --window-size=1000,3600 "file://$PAGE"
[ -s "$WORK/report.png" ] || fail "no screenshot"
browser --no-pdf-header-footer --print-to-pdf="$WORK/report.pdf" "file://$PAGE"
[ -s "$WORK/report.pdf" ] || fail "no PDF"

PAGES="$(pdfinfo "$WORK/report.pdf" | awk '/^Pages:/ {print $2}')"
[ "${PAGES:-0}" -ge 3 ] || fail "the PDF has ${PAGES:-0} pages, expected 3 or more"
TEXT="$(pdftotext "$WORK/report.pdf" -)"
for needle in "José O’brien" "Truthfulness Scale" "Alcohol Scale" "Drug Scale" \
    "Substance Use Disorder Criteria" "Driver Risk Scale" "Stress Management Scale" \
    "SEVERITY COMPARISONS" "TAV Answers"; do
    grep -qF -- "$needle" <<<"$TEXT" || fail "the PDF does not hold '$needle'"
done

# The page breaks: the sheet that starts "ATTAINED SCALE SCORES" and the one
# that starts "TRUTHFULNESS SCALE INTERPRETATION" each begin with the running
# header, and neither heading shares a sheet with what comes before it.
sheet_of() {
    local p
    for ((p = 1; p <= PAGES; p++)); do
        if pdftotext -f "$p" -l "$p" "$WORK/report.pdf" - | grep -qF -- "$1"; then echo "$p"; return; fi
    done
    echo 0
}
check_sheet_start() {
    local heading="$1" number="$2" sheet first
    sheet="$(sheet_of "$heading")"
    [ "$sheet" -gt 1 ] || fail "'$heading' is not on a sheet of its own"
    first="$(pdftotext -f "$sheet" -l "$sheet" "$WORK/report.pdf" - | grep -v '^[[:space:]]*$' | head -n 3 | tr '\n' ' ')"
    grep -qF "NAME:" <<<"$first" || fail "sheet $sheet does not start with the page header: $first"
    grep -qF -- "$number" <<<"$first" || fail "sheet $sheet does not show $number: $first"
    echo "$sheet"
}
SCALES_SHEET="$(check_sheet_start "ATTAINED SCALE SCORES" "-2-")"
TRUTH_SHEET="$(check_sheet_start "TRUTHFULNESS SCALE INTERPRETATION" "-3-")"
[ "$TRUTH_SHEET" -gt "$SCALES_SHEET" ] || fail "the truthfulness page comes before the scale scores"
pdftotext -f "$SCALES_SHEET" -l "$SCALES_SHEET" "$WORK/report.pdf" - | grep -qF "SEVERITY COMPARISONS" &&
    fail "the scale scores share a sheet with the severity comparisons"

if [ -n "${REPORT_E2E_OUT:-}" ]; then
    mkdir -p "$REPORT_E2E_OUT"
    cp "$WORK/report.png" "$WORK/report.pdf" "$PAGE" "$PROGRAM/REPORT.PRN" "$REPORT_E2E_OUT/"
    if command -v pdftoppm >/dev/null; then pdftoppm -r 70 -png "$WORK/report.pdf" "$REPORT_E2E_OUT/sheet"; fi
fi
echo "report-chromium: passed ($PAGES pages)"
