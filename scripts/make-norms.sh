#!/bin/bash
# Rebuilds the shipped scoring key file data/TAVB.TXT: the item key from
# data/blueprint.tsv, norm tables from a simulated sample of 12000 clients
# (seed 20261213). The same blueprint and seed always give the same file.
# A publisher with real clients runs 'veltrana-cli norms' on its own sample
# instead (see 'veltrana-cli norms --help').
#
#   scripts/make-norms.sh [path/to/veltrana-cli]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/bin/veltrana-cli}"
sample="$(mktemp)"
trap 'rm -f "$sample"' EXIT
"$cli" simulate-sample --blueprint "$root/data/blueprint.tsv" --seed 20261213 --count 12000 --out "$sample"
"$cli" norms --sample "$sample" --blueprint "$root/data/blueprint.tsv" --out "$root/data/TAVB.TXT"
