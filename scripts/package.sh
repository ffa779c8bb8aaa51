#!/usr/bin/env bash
# Builds the packages into build/packages: the Debian package and the Windows zip.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libc6-dev dpkg-dev groff-base \
    g++-mingw-w64-x86-64-posix
cmake --preset demo >/dev/null
cmake --build --preset demo >/dev/null
(cd build/demo && cpack -G DEB -B "$PWD/../packages" >/dev/null)
cmake --preset windows-tool >/dev/null
cmake --build --preset windows-tool >/dev/null
(cd build/windows-tool && cpack -G ZIP -B "$PWD/../packages" >/dev/null)
rm -rf build/packages/_CPack_Packages
ls -l build/packages
