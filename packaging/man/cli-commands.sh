#!/usr/bin/env bash
# cli-commands.sh VELTRANA_CLI OUTPUT: writes the COMMANDS section of the
# veltrana-cli manual page (a help2man include file) from the tool's own
# help, so that every command and option of the tool appears in the page.
set -euo pipefail
cli="$1"
out="$2"

commands=$("$cli" --help | awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1}')
if [ -z "$commands" ]; then
    echo "cli-commands.sh: $cli --help lists no commands" >&2
    exit 1
fi

# One command's --help as roff: the usage line in bold, text lines filled,
# indented lines (option tables, formats) kept as they are.
format_help() {
    awk '
    function roff(s) {
        gsub(/\\/, "\\e", s)
        gsub(/-/, "\\-", s)
        sub(/^[.\047]/, "\\\\\\&&", s)
        return s
    }
    NR == 1 && /^Usage: / { print ".PP"; print ".B " roff(substr($0, 8)); print ".br"; next }
    /^[ \t]*$/ { if (nf) { print ".fi"; nf = 0 } print ".PP"; next }
    /^[ \t]/ { if (!nf) { print ".nf"; nf = 1 } print roff($0); next }
    { if (nf) { print ".fi"; nf = 0 } print roff($0) }
    END { if (nf) print ".fi" }'
}

tmp="$out.tmp"
{
    echo "[COMMANDS]"
    for command in $commands; do
        echo ".SS \"$command\""
        "$cli" "$command" --help | format_help
    done
} > "$tmp"
mv "$tmp" "$out"
