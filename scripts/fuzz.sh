#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS seconds each (default 60):
#   scripts/fuzz.sh [SECONDS]
# Builds the fuzz targets with the "fuzz" preset (clang, in build-fuzz/) first.
# Each target starts from the seeds in fuzz/corpus/<target>/ and keeps what it
# finds in build-fuzz/corpus/<target>/; a crashing input is written to
# build-fuzz/artifacts/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2;; esac

targets=()
for src in fuzz/Fuzz*.cpp; do
  name="$(basename "$src" .cpp)"
  targets+=("fuzz_$name")
done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 2 --target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  corpus="build-fuzz/corpus/$name"
  artifacts="build-fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  log="$artifacts/last-run.log"
  echo "=== $target: ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "build-fuzz/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
       -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 1 "$log"
  else
    echo "=== $target FAILED; log: $log"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
