#!/usr/bin/env bash
# Builds the release artifacts of every target into build/packages, with their SHA256SUMS.
# The time in them is SOURCE_DATE_EPOCH when set, else the last commit's, else the release date
# of the newest CHANGELOG.md entry: two runs on one commit give the same bytes. QUELLNET_MAINTAINER
# in the environment names the maintainer of the Debian packages.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libc6-dev dpkg-dev groff-base perl gzip tar zip \
    g++-aarch64-linux-gnu g++-arm-linux-gnueabi g++-i686-linux-gnu g++-riscv64-linux-gnu \
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix

# The time: the last commit's whenever these sources are a git checkout, also one reached through
# a symbolic link or owned by another user (git refuses those unless told the directory is safe).
here=$(pwd -P)
if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
    echo "time of the artifacts: SOURCE_DATE_EPOCH from the environment"
elif [ "$(git -c safe.directory="$here" rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    SOURCE_DATE_EPOCH=$(git -c safe.directory="$here" log -1 --format=%ct)
    echo "time of the artifacts: the last commit's"
else
    SOURCE_DATE_EPOCH=$(date -u -d "$(sed -n 's/^## \[.*\] - \([0-9-]*\)$/\1/p' CHANGELOG.md |
        head -n 1)" +%s)
    echo "time of the artifacts: the newest CHANGELOG.md entry's date (not a git checkout)"
fi
export SOURCE_DATE_EPOCH

# The maintainer on every run: the environment's, or else the default of cmake/packaging.cmake,
# never one an earlier run left in the cache.
if [ -n "${QUELLNET_MAINTAINER-}" ]; then
    settings=("-DQUELLNET_MAINTAINER=$QUELLNET_MAINTAINER")
else
    settings=(-UQUELLNET_MAINTAINER)
fi

rm -rf build/packages
for target in linux-x86_64 linux-aarch64 linux-armhf linux-i686 linux-riscv64 windows-x86 \
    windows-x86_64; do
    cmake --preset "package-$target" "${settings[@]}" >/dev/null
    cmake --build --preset "package-$target" >/dev/null
    bash scripts/make-packages.sh "build/package-$target" build/packages
done
(cd build/packages && sha256sum -- * >SHA256SUMS)
ls -l build/packages
