# shellcheck shell=bash
# Installs the Debian packages a script needs when they are missing (as root, with apt-get).
# Usage, from another script: . scripts/deps.sh; need_architectures ARCH...; need_packages PACKAGE...
# apt and dpkg wait for a lock that another install (unattended upgrades after boot, another of
# these scripts) holds, instead of failing at once.
apt_lock_seconds=600

# apt_run ARGS...: apt-get, waiting for dpkg's lock.
apt_run() {
    DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$apt_lock_seconds" "$@"
}

# while_locked COMMAND...: COMMAND, run again every 2 s while it fails because another package
# manager holds a lock, for up to apt_lock_seconds. apt's lock timeout covers dpkg's lock only,
# not that of the package lists (apt-get update), nor dpkg run by itself.
while_locked() {
    local waited=0 errors status
    errors=$(mktemp)
    while :; do
        "$@" 2>"$errors" && { rm -f "$errors"; return 0; }
        status=$?
        if ! grep -qi 'lock' "$errors" || [ "$waited" -ge "$apt_lock_seconds" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        [ "$waited" = 0 ] && echo "waiting for another package manager to finish"
        sleep 2
        waited=$((waited + 2))
    done
}

need_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "missing Debian packages: ${missing[*]} (install them, or run this as root)"
        return 1
    fi
    if [ -z "${apt_updated-}" ]; then
        while_locked apt_run update -qq || return 1
        apt_updated=1
    fi
    echo "installing ${missing[*]}"
    apt_run install -y -qq "${missing[@]}" >/dev/null
}

# need_architectures ARCH...: lets apt install packages of these Debian architectures (as root).
need_architectures() {
    local arch added=
    for arch in "$@"; do
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        if [ "$(id -u)" != 0 ]; then
            echo "missing Debian architecture: $arch (add it, or run this as root)"
            return 1
        fi
        while_locked dpkg --add-architecture "$arch" || return 1
        added=1
    done
    [ -z "$added" ] || unset apt_updated # the package lists of the new architectures
}
