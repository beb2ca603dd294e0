#!/usr/bin/env bash
# Runs each fuzz target briefly (10 seconds): no crash, hang or sanitizer
# report on the records file, list and settings readers.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec scripts/fuzz.sh 10
