#!/usr/bin/env bash
# Checks that the C++ files changed on this branch follow .clang-format.
#
# The files compared are those changed since the branch left main (the merge
# base with main, or origin/main in a clone that has no local main), with the
# changes not yet committed and new files not yet added. On main itself, the
# files of the last commit. In a checkout without that history (a shallow
# clone of one commit) every C++ file is checked. FORMAT_BASE=<commit> picks
# the base by hand. Not a git checkout (an unpacked source archive): nothing
# is checked.
#
# Exits non-zero and shows what clang-format would change when a file drifts;
# `clang-format -i FILE` mends it.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-/usr/bin/clang-format}
if [ ! -x "$clang_format" ]; then
  echo "format-check: $clang_format is missing (Debian package clang-format; scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "format-check: not a git checkout; skipped"
  exit 0
fi

empty_tree=$(git hash-object -t tree /dev/null)
base=${FORMAT_BASE:-}
what=""
if [ -n "$base" ]; then
  what="changes since $base"
else
  main_ref=""
  for ref in main origin/main; do
    if git rev-parse --verify -q "$ref^{commit}" >/dev/null; then
      main_ref=$ref
      break
    fi
  done
  if [ -n "$main_ref" ]; then
    fork=$(git merge-base HEAD "$main_ref" 2>/dev/null || true)
    if [ -n "$fork" ] && [ "$fork" != "$(git rev-parse HEAD)" ]; then
      base=$fork
      what="changes since the branch left $main_ref ($(git rev-parse --short "$fork"))"
    fi
  fi
  if [ -z "$base" ]; then
    if git rev-parse --verify -q 'HEAD~1^{commit}' >/dev/null; then
      base=HEAD~1
      what="the last commit"
    else
      base=$empty_tree
      what="every file (no earlier commit to compare with)"
    fi
  fi
fi

files=()
while IFS= read -r -d '' file; do
  case "$file" in
    src/*.cpp | src/*.h | tests/*.cpp | tests/*.h | bench/*.cpp | bench/*.h | fuzz/*.cpp | fuzz/*.h | tools/*.cpp | tools/*.h)
      [ -f "$file" ] && files+=("$file")
      ;;
  esac
done < <({
  git diff -z --name-only --diff-filter=ACMR "$base" --
  git ls-files -z --others --exclude-standard
} | sort -zu)

echo "format-check: ${#files[@]} C++ file(s) in $what"
drifting=0
for file in "${files[@]}"; do
  if ! "$clang_format" --dry-run --Werror "$file" 2>/dev/null; then
    echo "format-check: $file does not follow .clang-format:" >&2
    "$clang_format" "$file" | diff -u --label "$file" --label "$file (clang-format)" "$file" - | head -n 40 >&2 || true
    drifting=$((drifting + 1))
  fi
done
if [ "$drifting" -gt 0 ]; then
  echo "format-check: FAILED: $drifting file(s) drift from .clang-format; mend each with clang-format -i FILE" >&2
  exit 1
fi
echo "format-check: passed"
