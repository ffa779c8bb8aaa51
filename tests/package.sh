#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and uses what it installs; installs
# the build under a prefix.
# Usage: package.sh BUILD-DIR VERSION
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
version=$2
enter_work_dir
build_package DEB "$build"
deb="$work/out/quellnet_${version}_$(dpkg --print-architecture).deb"
expect "package file name" test -f "$deb"
expect "package version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
expect "package section" test "$(dpkg-deb -f "$deb" Section)" = net
expect "package description" test -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)"

dpkg -x "$deb" "$work/root"
tool=("$work/root/usr/bin/quellnet")
run
expect "installed tool prints its usage" test "$status" = 99
expect "banner shows the version" test "$(printf %s "$out" | head -n 1 | cut -d' ' -f2)" = "$version"
mkdir "$work/flags"
run 2:5020/123.0 1 "$work/flags" all
check_line "installed tool raises a flag" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

page="$work/root/usr/share/man/man1/quellnet.1"
expect "man page installed" test -f "$page"
rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
expect "man -l renders the page" grep -q '^QUELLNET(1)' <<<"$rendered"
expect "man page shows the version" grep -q "QUELLNET $version" <<<"$rendered"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect "cmake --install puts the tool under the prefix" test -x "$work/prefix/bin/quellnet"
expect "cmake --install puts the man page under the prefix" \
    test -f "$work/prefix/share/man/man1/quellnet.1"
finish
