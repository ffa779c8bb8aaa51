# Installs the Debian packages a script needs when they are missing (as root, with apt-get).
# Usage, from another script: . scripts/deps.sh; need_architectures ARCH...; need_packages PACKAGE...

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
        apt-get update -qq || return 1
        apt_updated=1
    fi
    echo "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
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
        dpkg --add-architecture "$arch"
        added=1
    done
    [ -z "$added" ] || unset apt_updated # the package lists of the new architectures
}
