#!/usr/bin/env bash
# Builds quellnet for Linux and for Windows and runs every test (the Windows ones under wine);
# installs what the tests need when it is missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

need_packages cmake ninja-build g++ libc6-dev libgtest-dev zlib1g-dev util-linux \
    mandoc man-db groff-base dpkg-dev clang-format
clang-format --dry-run --Werror src/*/*.cpp src/*/*.h fuzz/*.cpp fuzz/*.h
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

need_packages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 unzip
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

# The Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzz.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
bash scripts/fuzz.sh "${QUELLNET_FUZZ_SECONDS:-15}"
