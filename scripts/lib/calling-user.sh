# Sourced by the README's commands (scripts/run-demo.sh, scripts/run-tests.sh)
# before they build anything.
#
# drop_sudo SCRIPT ARGS...: when the command was started with sudo by a normal
# user, installs the missing packages as root and then runs SCRIPT again as
# that user, so that the build, the demo folders and the programs never
# belong to root (and the desktop program does not run as root). Returns
# without doing anything otherwise: for a normal user (install-deps asks sudo
# for apt-get only) and for root itself.
drop_sudo() {
    local user="${SUDO_USER:-}"
    [ "$(id -u)" -eq 0 ] && [ -n "$user" ] && [ "$user" != root ] || return 0
    # A checkout that root owns stays root's: the user could not write it.
    [ "$(stat -c %U .)" = "$user" ] || return 0
    scripts/install-deps.sh
    echo "Started with sudo: building and running as $user; only apt-get runs as root."
    exec runuser -u "$user" -- "$@"
}
