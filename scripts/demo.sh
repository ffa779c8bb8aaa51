#!/usr/bin/env bash
# Builds quellnet and raises a demonstration hold flag in build/demo/flags.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build g++ libc6-dev
cmake --preset demo >/dev/null
cmake --build --preset demo >/dev/null
mkdir -p build/demo/flags
status=0
build/demo/quellnet 2:5020/123.0 1 build/demo/flags 2:5020/* '!2:5020/999' || status=$?
echo "status $status; the flag:"
ls -l build/demo/flags
