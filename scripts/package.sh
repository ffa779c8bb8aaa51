#!/usr/bin/env bash
# Builds the release artifacts of every target into build/packages, with their SHA256SUMS.
# The time in them is SOURCE_DATE_EPOCH when set, else the last commit's, else the release date
# of the newest CHANGELOG.md entry: two runs on one commit give the same bytes. QUELLNET_MAINTAINER
# in the environment names the maintainer of the Debian packages.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libc6-dev dpkg-dev groff-base perl gzip tar zip \
    g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix

if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$PWD" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n 's/^## \[.*\] - \([0-9-]*\)$/\1/p' CHANGELOG.md |
            head -n 1)" +%s)
    fi
fi
export SOURCE_DATE_EPOCH

settings=()
[ -z "${QUELLNET_MAINTAINER-}" ] || settings+=("-DQUELLNET_MAINTAINER=$QUELLNET_MAINTAINER")

rm -rf build/packages
for target in linux-x86_64 linux-aarch64 linux-armhf windows-x86 windows-x86_64; do
    cmake --preset "package-$target" "${settings[@]}" >/dev/null
    cmake --build --preset "package-$target" >/dev/null
    bash scripts/make-packages.sh "build/package-$target" build/packages
done
(cd build/packages && sha256sum -- * >SHA256SUMS)
ls -l build/packages
