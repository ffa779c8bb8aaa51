#!/usr/bin/env bash
# Builds the Windows zip and checks what it holds.
# Usage: package_windows.sh BUILD-DIR VERSION
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
version=$2
enter_work_dir
build_package ZIP "$build"
zip="$work/out/quellnet-$version-windows-x86_64.zip"
expect "zip file name" test -f "$zip"
(cd "$work" && unzip -q "$zip" -d unpacked)
for file in quellnet.exe README.md quellnet.txt; do
    expect "zip holds $file" test -s "$work/unpacked/$file"
done
expect "manual as text with CR LF" grep -q $'^QUELLNET(1).*\r$' "$work/unpacked/quellnet.txt"
expect "manual has no formatting left" test "$(grep -c $'\b' "$work/unpacked/quellnet.txt")" = 0
finish
