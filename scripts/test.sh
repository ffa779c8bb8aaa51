#!/usr/bin/env bash
# Builds quellnet for every target and runs every test: Linux x86_64 natively, Linux arm64 and
# armhf under qemu-user, Windows x86_64 and x86 under wine; then the sanitizer build, the
# reproducibility of the packages and a short fuzz. Installs what the tests need when it is missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

# build_and_test PRESET: configure, build and test one target.
build_and_test() {
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1"
}

need_packages cmake ninja-build g++ libc6-dev libgtest-dev zlib1g-dev util-linux \
    mandoc man-db groff-base dpkg-dev clang-format lintian perl zip unzip binkd
clang-format --dry-run --Werror src/*/*.cpp src/*/*.h fuzz/*.cpp fuzz/*.h
build_and_test linux

need_architectures arm64 armhf
need_packages g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user googletest \
    zlib1g-dev:arm64 zlib1g-dev:armhf
build_and_test linux-arm64
build_and_test linux-armhf

need_architectures i386
need_packages g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev googletest \
    wine wine64 wine32:i386
build_and_test windows
build_and_test windows-x86

# The Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build_and_test sanitize
bash tests/reproducible.sh
bash scripts/fuzz.sh "${QUELLNET_FUZZ_SECONDS:-15}"
