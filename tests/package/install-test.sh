#!/usr/bin/env bash
# install-test.sh DEB: installs the Debian package the way an agency's IT
# person does, into a fresh Debian bookworm root (debootstrap minbase from
# this machine's package mirror), and checks it there as a normal user:
# veltrana-cli demo, list, report --all and report --pdf, the desktop program
# on its own dependencies, then with an X server (Xvfb) and man and
# desktop-file-validate added: the manual page, the menu entry and the
# program started from it. Last, `apt remove` must leave no file of the
# package in /usr. Needs root (debootstrap, chroot, mounts).
#
# The pristine root is kept as a tar file in VELTRANA_FRESH_ROOT_CACHE
# (default /var/cache/veltrana-test), and the downloaded packages in its
# archives/ folder, so that later runs skip debootstrap and the downloads;
# every run unpacks the root into a new folder, so each install is fresh.
# VELTRANA_KEEP_ROOT=1 keeps the root (unmounted) and says where it is.
set -euo pipefail
NAME=package-install
here="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "$NAME: FAILED: $*" >&2; exit 1; }
[ $# -eq 1 ] && [ -f "$1" ] || fail "usage: install-test.sh veltrana_VERSION_amd64.deb"
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and bind mounts)"
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
started=$SECONDS

sources=/etc/apt/sources.list.d/debian.sources
mirror=""
[ -f "$sources" ] && mirror=$(awk '/^URIs:/ {print $2; exit}' "$sources")
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
mirror="${mirror:-http://deb.debian.org/debian}"

cache="${VELTRANA_FRESH_ROOT_CACHE:-/var/cache/veltrana-test}"
base="$cache/bookworm-minbase.tar"
work=$(mktemp -d /var/tmp/veltrana-fresh-root.XXXXXX)
root="$work/root"
mounts=(proc sys dev dev/pts dev/shm var/cache/apt/archives)

cleanup() {
    local status=$? pid i still=0
    # Processes still running in the root (an X server left by a failed
    # check) would keep the mounts busy.
    local left=()
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then
            kill "$pid" 2>/dev/null && left+=("$pid")
        fi
    done
    for pid in "${left[@]}"; do
        timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        if mountpoint -q "$root/${mounts[i]}"; then
            umount "$root/${mounts[i]}" || umount -l "$root/${mounts[i]}" || still=1
        fi
    done
    if [ $still -eq 0 ] && [ -n "${VELTRANA_KEEP_ROOT:-}" ]; then
        echo "$NAME: the root is kept in $root"
    elif [ $still -eq 0 ]; then
        rm -rf --one-file-system "$work"
    else
        echo "$NAME: could not unmount everything under $root; it is left in place" >&2
    fi
    echo "$NAME: took $((SECONDS - started)) s"
    exit $status
}
trap cleanup EXIT

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { chroot "$root" runuser -u tester -- env -i HOME=/home/tester USER=tester LOGNAME=tester \
                PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@"; }

if [ ! -s "$base" ]; then
    echo "$NAME: debootstrap --variant=minbase bookworm from $mirror"
    mkdir -p "$cache"
    debootstrap --variant=minbase bookworm "$work/pristine" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
    tar -C "$work/pristine" --numeric-owner -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf --one-file-system "$work/pristine"
fi
mkdir "$root"
tar -C "$root" --numeric-owner -xf "$base"

# The machine's own package sources and name resolution.
if [ -f "$sources" ]; then
    rm -f "$root/etc/apt/sources.list"
    cp "$sources" "$root/etc/apt/sources.list.d/"
else
    cp /etc/apt/sources.list "$root/etc/apt/"
fi
cp /etc/resolv.conf "$root/etc/"
# dpkg without a flush after every file: the root is thrown away afterwards.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/veltrana-test-unsafe-io"
mount -t proc proc "$root/proc"
for m in sys dev dev/pts; do
    mount --bind "/$m" "$root/$m"
done
# The web engine keeps shared memory in /dev/shm, a mount of its own.
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mkdir -p "$cache/archives/partial"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"

cp "$deb" "$root/tmp/"
cp "$here/checks-as-user.sh" "$root/usr/local/bin/"
in_root useradd -m -s /bin/bash tester

echo "$NAME: apt install ./$(basename "$deb")"
in_root apt-get update -q >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; fail "apt-get update"; }
in_root sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log" >&2; fail "apt install ./$(basename "$deb")"; }
grep -E "^[0-9]+ upgraded" "$work/apt.log" || true
echo "$NAME: installed after $((SECONDS - started)) s"
in_root dpkg-query -L veltrana >"$work/files" || fail "dpkg-query -L veltrana"

# Every program and plug-in the package relies on finds its libraries.
while IFS= read -r lib; do
    missing=$(in_root ldd "$lib" 2>&1 | grep "not found" || true)
    [ -z "$missing" ] || fail "$lib: $missing"
done < <(in_root sh -c 'ls /usr/bin/veltrana /usr/bin/veltrana-cli /usr/bin/veltrana-pdf /usr/lib/veltrana/*.so \
    /usr/lib/qt6/libexec/QtWebEngineProcess /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so \
    /usr/lib/x86_64-linux-gnu/qt6/plugins/sqldrivers/libqsqlite.so \
    /usr/lib/x86_64-linux-gnu/qt6/plugins/multimedia/libgstreamermediaplugin.so')

as_user checks-as-user.sh bare

echo "$NAME: adding an X server, man and desktop-file-utils"
in_root apt-get install -y -q --no-install-recommends xvfb xauth man-db desktop-file-utils >"$work/apt.log" 2>&1 ||
    { tail -n 20 "$work/apt.log" >&2; fail "apt-get install xvfb man-db desktop-file-utils"; }
# In a network namespace of its own: an X server's abstract socket lives in
# the network namespace, not in /tmp, so the root's Xvfb could otherwise take
# the same display number as an X server of the host (another test's) and
# the two would answer each other's programs.
unshare --net -- chroot "$root" runuser -u tester -- env -i HOME=/home/tester USER=tester LOGNAME=tester \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 checks-as-user.sh desktop
echo "$NAME: desktop checks done after $((SECONDS - started)) s"

echo "$NAME: apt remove veltrana"
in_root apt-get remove -y -q veltrana >"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; fail "apt remove"; }
left=()
while IFS= read -r path; do
    [ -d "$root$path" ] && continue
    [ -e "$root$path" ] || [ -L "$root$path" ] && left+=("$path")
done < "$work/files"
[ ${#left[@]} -eq 0 ] || fail "apt remove left these files of the package: ${left[*]}"
stray=$(cd "$root" && find usr -iname '*veltrana*' | head -n 20)
[ -z "$stray" ] || fail "apt remove left these paths in /usr: $stray"
echo "$NAME: passed"
