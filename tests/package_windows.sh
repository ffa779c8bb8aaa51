#!/usr/bin/env bash
# Makes the Windows zip of a build and checks what it holds: the files as text for Notepad, a
# program that runs, its version resource, and what it asks of Windows.
# Usage: package_windows.sh BUILD-DIR WINE-RUNNER
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
build=$(cd "$1" && pwd)
runner=$(absolute "$2")
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
enter_work_dir
make_packages "$build"

zip="$work/out/quellnet-$version-windows-$archive_arch.zip"
expect "zip file name" test -f "$zip"
expect "zip holds the program, the texts, the license and the batch example" \
    test "$(unzip -Z1 "$zip" | tr '\n' ' ')" = \
    "LICENSE README.md quellnet-hold.cmd quellnet.exe quellnet.txt "
(cd "$work" && unzip -q "$zip" -d unpacked)
for file in LICENSE README.md quellnet.txt quellnet-hold.cmd; do
    expect "$file with CR LF only" test "$(grep -vc $'\r$' "$work/unpacked/$file")" = 0
done
expect "manual as text" grep -q $'^QUELLNET(1).*\r$' "$work/unpacked/quellnet.txt"
expect "manual has no formatting left" test "$(grep -c $'\b' "$work/unpacked/quellnet.txt")" = 0
expect "license text" grep -q "Copyright (c) 2026 The QUELLNET authors" "$work/unpacked/LICENSE"
expect "batch example as in the checkout" cmp <(tr -d '\r' <"$work/unpacked/quellnet-hold.cmd") \
    "$here/../contrib/windows/quellnet-hold.cmd"

exe="$work/unpacked/quellnet.exe"
banner=$("$runner" "$exe" | head -n 1)
expect "program of the zip runs" test "${banner%% - *}" = "QUELLNET $version"

# The version resource, as Windows shows it under Properties, Details.
case $archive_arch in
x86) target=i686-w64-mingw32 ;;
*) target=$archive_arch-w64-mingw32 ;;
esac
resource=$("$target-windres" -i "$exe" -O rc 2>&1)
IFS=. read -r major minor patch <<<"$version"
expect "FILEVERSION" grep -q "^ FILEVERSION $major, $minor, $patch, 0$" <<<"$resource"
expect "PRODUCTVERSION" grep -q "^ PRODUCTVERSION $major, $minor, $patch, 0$" <<<"$resource"
for value in "FileVersion\", \"$version" "ProductVersion\", \"$version" "ProductName\", \"QUELLNET" \
    "OriginalFilename\", \"quellnet.exe" "FileDescription\", \"QUELLNET: " \
    "LegalCopyright\", \"Copyright (c) 2026 The QUELLNET authors"; do
    expect "version resource: ${value%%\"*}" grep -qF "VALUE \"$value" <<<"$resource"
done

# Windows XP runs programs for subsystem 5.1 and older that use its system DLLs only.
headers=$(TZ=UTC "$target-objdump" -p "$exe")
if [ "$archive_arch" = x86 ]; then
    expect "subsystem version for XP" test "$(awk '/^MajorSubsystemVersion/ {print $2}' \
        <<<"$headers")" -le 5
fi
expect "imports only KERNEL32.dll and msvcrt.dll" test "$(awk '/DLL Name:/ {print $3}' \
    <<<"$headers" | sort | tr '\n' ' ')" = "KERNEL32.dll msvcrt.dll "
expect "the program's time stamp is the release's" grep -qx \
    "Time/Date[[:space:]]*$(TZ=UTC date -d "@$package_time" '+%a %b %e %T %Y')" <<<"$headers"
finish
