#!/usr/bin/env bash
# Builds the Debian package build/package/veltrana_<version>_amd64.deb from
# the default build (the programs, the report viewer library, the program
# folder, the menu entry, icons, metainfo and manual pages), then checks it
# with lintian, which must report no errors. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
# Only what the package holds is built here; the tests are not needed.
cmake --build --preset default -j "$(nproc)" --target veltrana veltrana-cli veltrana-pdf veltrana_reportview \
  program_folder packaging_files

rm -rf build/package
(cd build && cpack -G DEB --config CPackConfig.cmake)
debs=(build/package/veltrana_*_amd64.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package: expected one build/package/veltrana_*_amd64.deb, found: ${debs[*]}" >&2
  exit 1
fi
deb="${debs[0]}"

echo "package: lintian $deb"
# Errors fail the package; the warnings that remain are listed.
lintian --fail-on error --tag-display-limit 0 "$deb"
# What the desktop and the manual reader meet, checked in the package itself.
content=$(mktemp -d)
trap 'rm -rf "$content"' EXIT
dpkg-deb -x "$deb" "$content"
problems=0
problem() { echo "package: $*" >&2; problems=1; }
app_id=com.duzered.Veltrana
desktop-file-validate "$content/usr/share/applications/$app_id.desktop" || problem "desktop-file-validate failed"
appstreamcli validate --no-net "$content/usr/share/metainfo/$app_id.metainfo.xml" ||
  problem "appstreamcli validate failed"
[ -f "$content/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || problem "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$content/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  file "$png" | grep -q "PNG image data, $size x $size," || problem "$png is not a $size x $size PNG"
done
for page in veltrana veltrana-cli veltrana-pdf; do
  file="$content/usr/share/man/man1/$page.1.gz"
  [ -f "$file" ] || { problem "no manual page $page(1)"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || problem "manual page $page(1) has formatting problems: $warnings"
  synopsis=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | sed -n '/^SYNOPSIS/{n;p;q}')
  [[ "$synopsis" =~ ^\ +$page\  ]] || problem "manual page $page(1) shows the synopsis '$synopsis'"
done
[ $problems -eq 0 ] || exit 1
echo "package: $deb"
