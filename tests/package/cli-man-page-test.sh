#!/usr/bin/env bash
# cli-man-page-test.sh VELTRANA_CLI PAGE: the COMMANDS section of the
# veltrana-cli manual page, as a reader sees it, must say word for word what
# each command's --help says (the page is generated from the help; a fault in
# the roff escaping or the formatting shows as a difference).
set -euo pipefail
cli="$1"
page="$2"
fail() { echo "cli-man-page-test: FAILED: $*" >&2; exit 1; }

# The page as text, without hyphenation, bold or underlining.
rendered=$(zcat -f "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -rHY=0 -rLL=300n -P-cbou 2>&1) ||
    fail "groff could not format $page"
section=$(awk '/^COMMANDS$/ {on = 1; next} on && /^[A-Z]/ {exit} on' <<< "$rendered")
[ -n "$section" ] || fail "$page has no COMMANDS section"

expected=""
for command in $("$cli" --help | awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1}'); do
    expected+="$command "
    expected+=$("$cli" "$command" --help | sed '1s/^Usage: //')
    expected+=$'\n'
done
words() { tr -s ' \t\n' '\n\n\n' | sed '/^$/d'; }
diff <(words <<< "$expected") <(words <<< "$section") >/dev/null ||
    fail "the COMMANDS section differs from the commands' --help:
$(diff <(words <<< "$expected") <(words <<< "$section") | head -n 20)"
echo "cli-man-page-test: the page says what the help says"
