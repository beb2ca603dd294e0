#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints every item beside its blueprint row, for reading the wording against
# what the item must ask and how it is keyed:
#   tools/itembank/review-items.sh [FIRST [LAST]]
set -euo pipefail
cd "$(dirname "$0")/../.."
first="${1:-1}"
last="${2:-124}"
awk -F'\t' -v first="$first" -v last="$last" '
  FNR == 1 { file++; next }
  file == 1 { section[$1] = $2; scale[$1] = $3; keyed[$1] = $4; asks[$1] = $6 }
  file == 2 { en[$1] = $2; ea[$1] = $3 " / " $4 (($5 != "") ? " / " $5 " / " $6 : "") }
  file == 3 { es[$1] = $2; sa[$1] = $3 " / " $4 (($5 != "") ? " / " $5 " / " $6 : "") }
  END {
    for (i = first; i <= last; i++) {
      printf "%d  [section %s, %s, keyed %s]\n    asks: %s\n", i, section[i], (scale[i] == "" ? "no scale" : scale[i]), keyed[i], asks[i]
      printf "    EN:   %s\n          %s\n    ES:   %s\n          %s\n\n", en[i], ea[i], es[i], sa[i]
    }
  }' data/blueprint.tsv data/items/english.tsv data/items/spanish.tsv
