#!/usr/bin/env bash
# Makes the Debian packages and the tar.gz of a Linux build, checks them with lintian and by what
# they install, and installs the build under a prefix.
# Usage: package.sh BUILD-DIR [EMULATOR...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
shift
emulator=("$@")
. "$build/package.env"
enter_work_dir
make_packages "$build"

# A Debian package: its fields, lintian, and what it installs.
check_deb() {
    local arch=$1 deb="$work/out/quellnet_${version}_$1.deb" root="$work/root-$1"
    expect "$arch: package file name" test -f "$deb"
    expect "$arch: package version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
    expect "$arch: package architecture" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
    expect "$arch: package section" test "$(dpkg-deb -f "$deb" Section)" = net
    expect "$arch: maintainer with an address" grep -qE '^[^<>]+ <[^@<>]+@[a-z0-9.-]+\.[a-z]+>$' \
        <<<"$(dpkg-deb -f "$deb" Maintainer)"
    expect "$arch: description wraps at 80 columns" test "$(dpkg-deb -f "$deb" Description |
        awk 'length > 80' | wc -l)" = 0
    if lint=$(lintian --fail-on error,warning "$deb" 2>&1); then pass; else fail "$arch: lintian" "$lint"; fi

    dpkg -x "$deb" "$root"
    # dpkg's rule: each file's size in KiB rounded up, 1 for each directory.
    local size
    size=$(find "$root" -type f -printf '%s\n' -o -printf '0 other\n' |
        awk '{ t += $2 == "other" ? 1 : int(($1 + 1023) / 1024) } END { print t }')
    expect "$arch: Installed-Size by dpkg's rule" test "$(dpkg-deb -f "$deb" Installed-Size)" = "$size"
    if [ "$arch" = armhf ] || [ "$arch" = armel ]; then
        # one binary for every 32-bit ARM board: nothing past ARMv5TE, the float ABI inside it
        local attributes
        attributes=$(readelf -A "$root/usr/bin/quellnet")
        expect "$arch: built for ARMv5TE" grep -q 'Tag_CPU_arch: v5TE' <<<"$attributes"
        expect "$arch: no float registers in its calls" test -z "$(grep Tag_ABI_VFP_args <<<"$attributes")"
    fi
    tool=("${emulator[@]}" "$root/usr/bin/quellnet")
    run
    expect "$arch: installed tool prints its usage" test "$status" = 99
    expect "$arch: banner shows the version" test "$(printf %s "$out" | head -n 1 | cut -d' ' -f2)" = "$version"
    mkdir -p "$work/flags"
    run 2:5020/123.0 1 "$work/flags" all
    check_line "$arch: installed tool raises a flag" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

    local doc="$root/usr/share/doc/quellnet" page="$root/usr/share/man/man1/quellnet.1.gz" rendered
    expect "$arch: man page installed, compressed" gzip -t "$page"
    rendered=$(MANWIDTH=80 man -l "$page" 2>&1)
    expect "$arch: man -l renders the page" grep -q '^QUELLNET(1)' <<<"$rendered"
    expect "$arch: man page shows the version" grep -q "QUELLNET $version" <<<"$rendered"
    expect "$arch: changelog of this version" test "$(zcat "$doc/changelog.gz" |
        dpkg-parsechangelog -l - -S Version)" = "$version"
    expect "$arch: machine-readable copyright" grep -qx \
        'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
    expect "$arch: binkd hook installed" cmp "$here/../contrib/binkd/quellnet.pl" \
        "$root/usr/share/quellnet/binkd/quellnet.pl"
    expect "$arch: copyright holds the license" grep -q 'THE SOFTWARE IS PROVIDED "AS IS"' "$doc/copyright"
}
for arch in $deb_archs; do check_deb "$arch"; done
debs=$(cd "$work/out" && ls -- *.deb | sort)
expect "a package for each architecture, no other" test "$debs" = "$(for arch in $deb_archs; do
    echo "quellnet_${version}_$arch.deb"; done | sort)"

# The tar.gz: one top folder named like the archive, and a tool that runs from it.
name=quellnet-$version-linux-$archive_arch
want="$name/ $name/CHANGELOG.md $name/LICENSE $name/README.md $name/bin/ $name/bin/quellnet \
$name/contrib/ $name/contrib/binkd/ $name/contrib/binkd/quellnet.pl $name/share/ $name/share/man/ \
$name/share/man/man1/ $name/share/man/man1/quellnet.1"
listing=$(tar -tzf "$work/out/$name.tar.gz" | tr '\n' ' ')
expect "tar.gz holds its files under $name/" test "$listing" = "$want "
tar -xzf "$work/out/$name.tar.gz" -C "$work"
tool=("${emulator[@]}" "$work/$name/bin/quellnet")
run 2:5020/123.0 0 "$work/flags" all
expect "tool of the tar.gz runs" test "$status" = 5

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect "cmake --install puts the tool under the prefix" test -x "$work/prefix/bin/quellnet"
expect "cmake --install puts the man page under the prefix" \
    test -f "$work/prefix/share/man/man1/quellnet.1"
finish
