#!/usr/bin/env bash
# Runs inside the fresh root as a normal user, with a clean environment, after
# the package is installed. STAGE "bare": only what the package itself pulled
# in is there. STAGE "desktop": an X server (Xvfb) and desktop-file-utils are
# added, as on a desktop.
set -euo pipefail
stage="$1"
fail() { echo "package-install ($stage, as $(id -un)): FAILED: $*" >&2; exit 1; }
data="$HOME/Veltrana Data"      # the data folder the settings offer first
program="$HOME/.local/share/veltrana"
version=$(dpkg-query -W -f='${Version}' veltrana)

case "$stage" in
bare)
    [ "$(veltrana-cli --version)" = "veltrana-cli $version" ] || fail "veltrana-cli --version says '$(veltrana-cli --version)', the package is $version"
    veltrana-cli demo --data-dir "$data" || fail "veltrana-cli demo"
    # The user's own program folder is seeded from the installed one.
    for f in tavtest.ini tav.db TAVB.TXT agency.txt FLTAVstyles.css TAVTEST/sound/English/sounds.tsv; do
        [ -s "$program/$f" ] || fail "$program/$f was not seeded from /usr/share/veltrana"
        cmp -s "$program/$f" "/usr/share/veltrana/$f" || fail "$program/$f differs from the installed copy"
    done
    list=$(veltrana-cli list --data-dir "$data") || fail "veltrana-cli list"
    first=$(printf '%s\n' "$list" | head -n 1)
    [[ "$first" =~ ^1-[^,]+,\ .+ ]] || fail "veltrana-cli list printed '$first' as its first client"
    name="${first#1-}"; name="${name%%,*}"
    reports=$(veltrana-cli report --all --data-dir "$data") || fail "veltrana-cli report --all"
    [ -n "$reports" ] || fail "veltrana-cli report --all named no report files"
    while IFS= read -r file; do
        [ -s "$file" ] || fail "report file $file is missing or empty"
    done <<< "$reports"
    grep -rqF "$name" "$program/reports" || fail "no report names the first client ($name)"
    # The report page as PDF goes through the web engine (veltrana-pdf).
    veltrana-cli report --client 1 --data-dir "$data" --pdf "$HOME/client1.pdf" >/dev/null ||
        fail "veltrana-cli report --pdf"
    [ "$(head -c 5 "$HOME/client1.pdf")" = "%PDF-" ] || fail "$HOME/client1.pdf is not a PDF"
    # The desktop program starts with the package's own dependencies (no
    # display server yet: Qt's offscreen platform).
    QT_QPA_PLATFORM=offscreen timeout 120 veltrana --quit-after-startup ||
        fail "veltrana --quit-after-startup (offscreen) ended with status $?"
    ;;
desktop)
    page=$(MANWIDTH=100 man veltrana-cli 2>&1) || fail "man veltrana-cli: $page"
    for heading in NAME SYNOPSIS COMMANDS "EXIT STATUS" FILES; do
        grep -q "^$heading" <<< "$page" || fail "man veltrana-cli has no $heading section"
    done
    for command in $(veltrana-cli --help | awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1}'); do
        grep -qE "^ +$command\$" <<< "$page" || fail "man veltrana-cli does not describe the command $command"
    done
    man veltrana 2>&1 | grep -q -- "--quit-after-startup" || fail "man veltrana does not describe --quit-after-startup"
    desktop=/usr/share/applications/com.duzered.Veltrana.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    command -v "${exec_line%% *}" >/dev/null || fail "the menu entry starts '$exec_line', which is not on PATH"

    # The menu entry's command on a real X server, from a clean start.
    # Xvfb writes its display number to the pipe once it accepts clients.
    fifo="$(mktemp -d)/display"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>"$HOME/xvfb.log" &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    display=""
    read -r -t 60 display < "$fifo" || true
    [ -n "$display" ] || fail "Xvfb reported no display: $(tail -n 5 "$HOME/xvfb.log")"
    export DISPLAY=":$display"
    status=0
    timeout 120 $exec_line --quit-after-startup >"$HOME/veltrana.log" 2>&1 || status=$?
    [ $status -eq 0 ] || fail "veltrana under Xvfb ended with status $status: $(tail -n 20 "$HOME/veltrana.log")"
    ;;
*)
    fail "unknown stage"
    ;;
esac
echo "package-install ($stage): checks passed as $(id -un)"
