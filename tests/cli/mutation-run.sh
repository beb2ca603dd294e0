#!/usr/bin/env bash
# Mutation run: every file of a program folder and of a demo data folder is
# damaged in many ways, one way at a time, and `score`, `report` and `list`
# run on each damaged copy. Counted, and all must be 0:
#   crashes   a run ended by a signal
#   hangs     a run that did not end within the time limit
#   accepted  `score` or `report` exiting 0 while a scoring or narrative file
#             it reads differs from what the manifest lists
#   changed   a failed run that changed an existing Data501.TAV or the
#             previous report (VUVEV.html, REPORT.PRN); a records file made
#             where there was none (as opening a data disk does) loses nothing
#
#   mutation-run.sh VELTRANA-CLI PROGRAM-FOLDER
#
# Set MUTATION_KEEP=1 to keep the work folder, MUTATION_TIMEOUT for the limit
# per run in seconds (default 20).
set -euo pipefail

CLI="${1:?usage: mutation-run.sh VELTRANA-CLI PROGRAM-FOLDER}"
SOURCE_PROGRAM="${2:?usage: mutation-run.sh VELTRANA-CLI PROGRAM-FOLDER}"
TIMEOUT="${MUTATION_TIMEOUT:-20}"
[ -x "$CLI" ] || { echo "mutation-run: $CLI is not executable" >&2; exit 2; }
[ -f "$SOURCE_PROGRAM/SHA256SUMS" ] || { echo "mutation-run: $SOURCE_PROGRAM has no SHA256SUMS" >&2; exit 2; }

WORK="$(mktemp -d)"
cleanup() {
    if [ -n "${MUTATION_KEEP:-}" ]; then echo "mutation-run: work folder kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

# The untouched folders: the program folder's files (not the sound folders)
# and a demo data folder, with a report of client 1 already written.
BASE="$WORK/base"
mkdir -p "$BASE/program"
find "$SOURCE_PROGRAM" -maxdepth 1 -type f -exec cp {} "$BASE/program/" \;
"$CLI" demo --data-dir "$BASE/data" --clients 5 >/dev/null
"$CLI" report --program-dir "$BASE/program" --data-dir "$BASE/data" --client 1 >/dev/null

# The files the manifest lists that each command reads: damage to one of
# them must never pass. `score` reads the scoring files, `report` the
# narrative files too; the item bank is read by the on-screen test only.
mapfile -t LISTED < <(sed -n 's/^[0-9a-fA-F]\{64\} [ *]//p' "$BASE/program/SHA256SUMS")
reads_listed() {
    local command="$1" file="$2" name
    case "$command:$file" in
        list:*) return 1 ;;
        score:TAVB.TXT | score:TAVRPT.TXT) ;;
        score:*) return 1 ;;
        report:tav.db) return 1 ;;
    esac
    for name in "${LISTED[@]}"; do [ "$name" = "$file" ] && return 0; done
    return 1
}

# Mutations: mutate NAME FILE changes FILE (which exists) in place.
MUTATIONS=(empty removed half one-byte no-first-line no-last-line first-line-twice middle-line-twice
    swap-first-lines blank-line-first garbage-appended nul-in-middle byte-flipped digits-nines
    crlf-to-lf lf-to-crlf no-commas numbers-negated huge-number long-line megabyte folder
    dangling-link link-to-sibling cut-at-last-line-end)

line_count() { wc -l <"$1"; }

mutate() {
    local how="$1" file="$2" size lines middle
    size=$(stat -c %s "$file")
    lines=$(line_count "$file")
    middle=$(( lines / 2 + 1 ))
    case "$how" in
        empty) : >"$file" ;;
        removed) rm -f "$file" ;;
        half) truncate -s $(( size / 2 )) "$file" ;;
        one-byte) truncate -s 1 "$file" ;;
        no-first-line) sed -i '1d' "$file" ;;
        no-last-line) sed -i '$d' "$file" ;;
        first-line-twice) sed -i '1p' "$file" ;;
        middle-line-twice) sed -i "${middle}p" "$file" ;;
        swap-first-lines) sed -i '1{h;d};2{G}' "$file" ;;
        blank-line-first) sed -i '1i\\' "$file" ;;
        garbage-appended) printf '\xff\xfe\x00\x01"unterminated,,,\x80\x9d' >>"$file" ;;
        nul-in-middle) printf '\x00' | dd of="$file" bs=1 seek=$(( size / 2 )) conv=notrunc status=none ;;
        byte-flipped)
            local byte
            byte=$(dd if="$file" bs=1 skip=$(( size / 3 )) count=1 status=none | od -An -tu1 | tr -d ' ')
            printf "\\$(printf '%03o' $(( ${byte:-0} ^ 0x55 )))" |
                dd of="$file" bs=1 seek=$(( size / 3 )) conv=notrunc status=none ;;
        digits-nines) sed -i "${middle}s/[0-9]/9/g" "$file" ;;
        crlf-to-lf) sed -i 's/\r$//' "$file" ;;
        lf-to-crlf) sed -i 's/$/\r/' "$file" ;;
        no-commas) sed -i 's/,//g' "$file" ;;
        numbers-negated) sed -i 's/\b\([0-9]\)/-\1/g' "$file" ;;
        huge-number) sed -i "${middle}s/[0-9][0-9]*/99999999999/" "$file" ;;
        long-line) head -c 200000 /dev/zero | tr '\0' '7' >>"$file" ;;
        megabyte) head -c 1048576 /dev/zero | tr '\0' 'A' >"$file" ;;
        folder) rm -f "$file"; mkdir "$file" ;;
        dangling-link) rm -f "$file"; ln -s "$file.gone" "$file" ;;
        link-to-sibling)
            local sibling
            sibling=$(find "$(dirname "$file")" -maxdepth 1 -type f ! -name "$(basename "$file")" | sort | head -1)
            rm -f "$file"; ln -s "$sibling" "$file" ;;
        cut-at-last-line-end) sed -i '$s/.$//' "$file"; truncate -s -1 "$file" ;;
        *) echo "mutation-run: unknown mutation $how" >&2; exit 2 ;;
    esac
}

# A file's contents as a comparable fingerprint ("-" when it is missing).
fingerprint() {
    if [ -f "$1" ]; then sha256sum <"$1" | cut -c1-64; elif [ -e "$1" ] || [ -L "$1" ]; then echo other; else echo -; fi
}

runs=0 crashes=0 hangs=0 accepted=0 changed=0
report_problem() { echo "mutation-run: $*" >&2; }

# run_one FILE MUTATION COMMAND: runs one command on the damaged copy in
# $CASE (the file $name of folder $where) and checks the outcome.
run_one() {
    local file="$1" how="$2" command="$3"
    local program="$CASE/program" data="$CASE/data" status=0 before_records before_page before_text
    before_records=$(fingerprint "$data/Data501.TAV")
    before_page=$(fingerprint "$program/VUVEV.html")
    before_text=$(fingerprint "$program/REPORT.PRN")
    local args=("$command" --program-dir "$program" --data-dir "$data")
    [ "$command" = list ] || args+=(--client 1)
    timeout -k 5 "$TIMEOUT" "$CLI" "${args[@]}" >"$CASE/out" 2>"$CASE/err" </dev/null || status=$?
    runs=$(( runs + 1 ))
    local what="$file ($how), $command"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        hangs=$(( hangs + 1 )); report_problem "HANG: $what"; return
    fi
    if [ "$status" -gt 128 ]; then
        crashes=$(( crashes + 1 )); report_problem "CRASH (signal $(( status - 128 ))): $what: $(tail -c 300 "$CASE/err")"; return
    fi
    if [ "$status" -eq 0 ] && [ "$DAMAGED" = 1 ] && [ "$where" = program ] && reads_listed "$command" "$name"; then
        accepted=$(( accepted + 1 )); report_problem "ACCEPTED: $what exited 0 with a damaged $file"
    fi
    if [ "$status" -ne 0 ]; then
        if { [ "$before_records" != - ] && [ "$(fingerprint "$data/Data501.TAV")" != "$before_records" ]; } ||
            [ "$(fingerprint "$program/VUVEV.html")" != "$before_page" ] ||
            [ "$(fingerprint "$program/REPORT.PRN")" != "$before_text" ]; then
            changed=$(( changed + 1 )); report_problem "CHANGED: $what failed (exit $status) but changed a file"
        fi
    fi
}

start=$SECONDS
CASE="$WORK/case"
for where in program data; do
    for path in "$BASE/$where"/*; do
        name=$(basename "$path")
        for how in "${MUTATIONS[@]}"; do
            rm -rf "$CASE"
            mkdir -p "$CASE"
            cp -a "$BASE/program" "$BASE/data" "$CASE/"
            target="$CASE/$where/$name"
            original=$(fingerprint "$target")
            mutate "$how" "$target"
            # Damage that leaves the bytes as they were (a mutation with
            # nothing to act on) is no damage.
            DAMAGED=0
            [ "$(fingerprint "$target")" = "$original" ] || DAMAGED=1
            for command in score report list; do
                run_one "$where/$name" "$how" "$command"
            done
        done
    done
done

echo "mutation-run: $runs runs ($(( SECONDS - start )) s), ${#MUTATIONS[@]} mutations of each file:" \
    "crashes $crashes, hangs $hangs, damaged scoring file accepted $accepted, files changed by a failed run $changed"
[ $(( crashes + hangs + accepted + changed )) -eq 0 ]
