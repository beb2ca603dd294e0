#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the full build's core,
# command-line and screen tests, then the core and command-line tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/calling-user.sh
drop_sudo "$PWD/scripts/$(basename "$0")" "$@"
scripts/install-deps.sh

# Every stage runs even when an earlier one fails, so that one run shows all
# the failures; the script exits non-zero at the end if any stage failed.
status=0

# The C++ files changed on this branch (or in the last commit on main) follow
# .clang-format.
scripts/check-format.sh || status=1

scripts/build.sh default
(cd build && ctest --output-on-failure -j 2 --timeout 600 -LE gui) || status=1
# A screen test that fails once fails the run: an intermittent failure is a
# fault to find, not to retry.
(cd build && ctest --output-on-failure -j 2 --timeout 600 -L gui) || status=1

scripts/build.sh asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j 2 -L 'core|cli' --timeout 900) || status=1

# The Debian package: built and checked (scripts/package.sh), then installed
# into a fresh Debian root and used there as a normal user. Making that root
# needs root: through sudo when the caller is not root.
if scripts/package.sh; then
  deb=$(ls build/package/veltrana_*_amd64.deb)
  if [ "$(id -u)" -eq 0 ]; then
    bash tests/package/install-test.sh "$deb" || status=1
  elif command -v sudo >/dev/null; then
    echo "package-install: the fresh Debian root needs root; asking sudo"
    sudo bash tests/package/install-test.sh "$deb" || status=1
  else
    echo "package-install: FAILED: installing the package into a fresh Debian root needs root or sudo" >&2
    status=1
  fi
else
  status=1
fi

# End-to-end scripts (real X server, print queue, audio sink, headless
# browser): each tests/e2e/*.sh runs once on its own and must exit 0.
passed=0
failed=0
for script in tests/e2e/*.sh; do
  [ -e "$script" ] || continue
  echo "=== e2e: $script"
  if bash "$script"; then
    echo "=== e2e passed: $script"; passed=$((passed + 1))
  else
    echo "=== e2e FAILED: $script"; failed=$((failed + 1))
  fi
done
echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit "$status"
