#!/usr/bin/env bash
# Builds quellnet for every target and runs every test: Linux x86_64 natively, Linux arm64 and
# 32-bit ARM under qemu-user, Windows x86_64 and x86 under wine; then the sanitizer build, the
# reproducibility of the packages and a short fuzz. Installs what the tests need when it is missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

# need_armel_zlib: Debian's zlib1g-dev:armel for the 32-bit ARM unit tests. armel gets no security
# updates, so its libraries can't be installed beside amd64 ones that had one: then the package is
# unpacked into build/armel-root, which the toolchain file finds through QUELLNET_ARMEL_ROOT.
need_armel_zlib() {
    dpkg-query -W -f='${Status}' zlib1g-dev:armel 2>/dev/null | grep -q 'install ok installed' &&
        return
    export QUELLNET_ARMEL_ROOT=$PWD/build/armel-root
    [ -f "$QUELLNET_ARMEL_ROOT/usr/include/zlib.h" ] && return
    mkdir -p build/armel-deb
    (cd build/armel-deb && apt-get -qq download zlib1g-dev:armel 2>/dev/null) ||
        { while_locked apt_run update -qq && (cd build/armel-deb && apt-get -qq download zlib1g-dev:armel); }
    dpkg -x build/armel-deb/zlib1g-dev_*_armel.deb "$QUELLNET_ARMEL_ROOT"
}

# build_and_test PRESET: configure, build and test one target.
build_and_test() {
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1"
}

need_packages cmake ninja-build g++ libc6-dev libgtest-dev zlib1g-dev util-linux \
    mandoc man-db groff-base dpkg-dev clang-format lintian perl python3 zip unzip binkd \
    libperl-critic-perl shellcheck
clang-format --dry-run --Werror src/*/*.cpp src/*/*.h fuzz/*.cpp fuzz/*.h
build_and_test linux

need_architectures arm64 armel
need_packages g++-aarch64-linux-gnu g++-arm-linux-gnueabi qemu-user googletest zlib1g-dev:arm64
build_and_test linux-arm64
need_armel_zlib
build_and_test linux-armhf # the 32-bit ARM tool, for armhf and armel

need_architectures i386
need_packages g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest \
    wine wine64 wine32:i386
build_and_test windows
build_and_test windows-x86

# The Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build_and_test sanitize
bash tests/reproducible.sh || [ $? = 125 ] # 125: a case this machine can't run was skipped
bash scripts/fuzz.sh "${QUELLNET_FUZZ_SECONDS:-15}"
