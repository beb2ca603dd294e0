#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full build's core,
# command-line and screen tests, then the core and command-line tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/build.sh default
(cd build && ctest --output-on-failure -j 2 --timeout 600)

scripts/build.sh asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j 2 -L 'core|cli' --timeout 900)

if [ -x scripts/extra-tests.sh ]; then
  scripts/extra-tests.sh
fi
