#!/usr/bin/env bash
# Builds quellnet and runs every test; installs what the tests need when it is missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libc6-dev libgtest-dev zlib1g-dev util-linux
cmake --preset linux
cmake --build --preset linux
ctest --preset linux
