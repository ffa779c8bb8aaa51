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
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
source_dir=$(cd "$here/.." && pwd)
enter_work_dir
make_packages "$build"

# A configuration of binkd's for quellnet-holds: the node whose flag the tool raises below, its
# flags in $work/flags.
mkdir -p "$work/flags" "$work/outb"
cat >"$work/binkd.cfg" <<EOF
domain fidonet $work/outb 2
address 2:5020/1@fidonet
node 2:5020/123@fidonet 127.0.0.1 -
perl-var quellnet_flags $work/flags
EOF
# lists_hold NAME PROGRAM: quellnet-holds at PROGRAM finds the hook's modules from where it is and
# lists the hold of 2:5020/123, whose flag is in $work/flags.
lists_hold() {
    local listing status
    listing=$("$2" -c "$work/binkd.cfg" 2>&1)
    status=$?
    local date='[0-9]{4}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]'
    if [ "$status" = 0 ] &&
        [[ "$listing" =~ ^2:5020/123@fidonet\ held\ until\ ${date}\ by\ (.*)$ ]] &&
        [ "${BASH_REMATCH[1]}" = "$work/flags/c9e96c03.hat" ]; then
        pass
    else
        fail "$1: quellnet-holds lists the hold" "status $status" "output: $listing"
    fi
}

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
    expect "$arch: depends on perl, which quellnet-holds and the hook need" \
        test "$(dpkg-deb -f "$deb" Depends)" = perl
    if lint=$(lintian --fail-on error,warning "$deb" 2>&1); then pass; else fail "$arch: lintian" "$lint"; fi
    local control=$work/control-$arch
    dpkg-deb -e "$deb" "$control"
    local script
    for script in preinst postinst postrm; do
        expect "$arch: $script is the packaging's" \
            cmp "$source_dir/packaging/deb/$script" "$control/$script"
        expect "$arch: $script is executable" test -x "$control/$script"
    done
    expect "$arch: the cron file is the one conffile" \
        test "$(cat "$control/conffiles")" = /etc/cron.d/quellnet
    expect "$arch: the cron file is root's, mode 0644, as cron wants it" grep -qE \
        '^-rw-r--r-- root/root .* \./etc/cron\.d/quellnet$' <<<"$(dpkg-deb -c "$deb")"

    dpkg -x "$deb" "$root"
    # dpkg's rule: each file's size in KiB rounded up, 1 for each directory.
    local size
    size=$(find "$root" -type f -printf '%s\n' -o -printf '0 other\n' |
        awk '{ t += $2 == "other" ? 1 : int(($1 + 1023) / 1024) } END { print t }')
    expect "$arch: Installed-Size by dpkg's rule" test "$(dpkg-deb -f "$deb" Installed-Size)" = "$size"
    expect "$arch: md5sums match the files" \
        bash -c "cd '$root' && md5sum --quiet --strict -c '$control/md5sums'"
    expect "$arch: md5sums name every file but the conffile" \
        test "$(awk '{print $2}' "$control/md5sums")" = "$(cd "$root" && find usr -type f | sort)"
    expect "$arch: the cron file is the packaging's" cmp "$source_dir/packaging/deb/cron" \
        "$root/etc/cron.d/quellnet"
    if [ "$arch" = armhf ] || [ "$arch" = armel ]; then
        # one binary for every 32-bit ARM board: nothing past ARMv5TE, the float ABI inside it
        local attributes
        attributes=$(readelf -A "$root/usr/bin/quellnet")
        expect "$arch: built for ARMv5TE" grep -q 'Tag_CPU_arch: v5TE' <<<"$attributes"
        expect "$arch: no float registers in its calls" test -z "$(grep Tag_ABI_VFP_args <<<"$attributes")"
    fi
    if [ "$arch" = i386 ]; then
        # every PC of Debian's i386, the Pentium Pro on: MMX and SSE registers only in the C
        # library's variants of its string functions, which it picks by the CPU at run time (the
        # build's tool, as the packaged one has no symbols)
        local vector
        vector=$(objdump -d --no-show-raw-insn "$build/quellnet" | awk '
            /^[0-9a-f]+ <.*>:$/ { name = $2 }
            /%[xyz]?mm[0-9]/ && name !~ /_(sse2|ssse3|sse4_2|sse42)(_bsf|_rep)?>:$/ { print name }' |
            sort -u | paste -sd ' ')
        if [ -z "$vector" ]; then
            pass
        else
            fail "$arch: built for i686, no MMX or SSE" "in $vector"
        fi
    fi
    tool=("${emulator[@]}" "$root/usr/bin/quellnet")
    run
    expect "$arch: installed tool prints its usage" test "$status" = 99
    expect "$arch: banner shows the version" test "$(printf %s "$out" | head -n 1 | cut -d' ' -f2)" = "$version"
    mkdir -p "$work/flags"
    run 2:5020/123.0 1 "$work/flags" all
    check_line "$arch: installed tool raises a flag" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

    local doc="$root/usr/share/doc/quellnet" entry page rendered warnings
    for entry in man1/quellnet.1:'QUELLNET(1)' man1/quellnet-holds.1:'QUELLNET-HOLDS(1)' \
        ru/man1/quellnet.1:'QUELLNET(1)' ru/man1/quellnet-holds.1:'QUELLNET-HOLDS(1)'; do
        page=$root/usr/share/man/${entry%%:*}.gz
        expect "$arch: ${entry%%:*} installed, compressed" gzip -t "$page"
        rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1)
        expect "$arch: man -l renders ${entry%%:*}" grep -q "^${entry#*:}" <<<"$rendered"
        expect "$arch: ${entry%%:*} shows the version" grep -q "QUELLNET $version" <<<"$rendered"
        # as lintian renders it, with every warning of groff's
        warnings=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        expect "$arch: ${entry%%:*} renders with no warning" test -z "$warnings"
    done
    expect "$arch: changelog of this version" test "$(zcat "$doc/changelog.gz" |
        dpkg-parsechangelog -l - -S Version)" = "$version"
    expect "$arch: machine-readable copyright" grep -qx \
        'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
    expect "$arch: binkd hook installed" cmp "$source_dir/binkd/quellnet.pl" \
        "$root/usr/share/quellnet/binkd/quellnet.pl"
    expect "$arch: the modules installed" diff -r "$source_dir/binkd/lib" \
        "$root/usr/share/quellnet/binkd/lib"
    expect "$arch: binkd guide installed" cmp "$source_dir/binkd/README" "$doc/README.binkd"
    expect "$arch: Russian binkd guide installed" cmp "$source_dir/binkd/README.ru" \
        "$doc/README.binkd.ru"
    expect "$arch: quellnet-holds installed" cmp "$source_dir/binkd/quellnet-holds" \
        "$root/usr/bin/quellnet-holds"
    expect "$arch: quellnet-holds is executable" test -x "$root/usr/bin/quellnet-holds"
    lists_hold "$arch" "$root/usr/bin/quellnet-holds"
    expect "$arch: copyright holds the license" grep -q 'THE SOFTWARE IS PROVIDED "AS IS"' "$doc/copyright"
}
for arch in $deb_archs; do check_deb "$arch"; done
debs=$(cd "$work/out" && printf '%s\n' *.deb | sort)
expect "a package for each architecture, no other" test "$debs" = "$(for arch in $deb_archs; do
    echo "quellnet_${version}_$arch.deb"; done | sort)"

# The tar.gz: one top folder named like the archive, and a tool that runs from it. Every module
# in binkd/lib is in it.
name=quellnet-$version-linux-$archive_arch
mapfile -t modules < <(cd "$source_dir/binkd" && find lib -name '*.pm' | LC_ALL=C sort)
module_entries=$(cd "$source_dir/binkd" && find lib \( -type d -printf '%p/\n' \) -o \
    \( -name '*.pm' -printf '%p\n' \) | LC_ALL=C sort | sed "s|^|$name/contrib/binkd/|" | tr '\n' ' ')
want="$name/ $name/CHANGELOG.md $name/LICENSE $name/README.md $name/README.ru.md $name/bin/ \
$name/bin/quellnet $name/bin/quellnet-holds $name/contrib/ $name/contrib/binkd/ \
$name/contrib/binkd/README $name/contrib/binkd/README.ru ${module_entries}$name/contrib/binkd/quellnet.pl \
$name/contrib/quellnet-age $name/share/ $name/share/man/ $name/share/man/man1/ \
$name/share/man/man1/quellnet-holds.1 $name/share/man/man1/quellnet.1 $name/share/man/ru/ \
$name/share/man/ru/man1/ $name/share/man/ru/man1/quellnet-holds.1 $name/share/man/ru/man1/quellnet.1"
listing=$(tar -tzf "$work/out/$name.tar.gz" | tr '\n' ' ')
expect "tar.gz holds its files under $name/" test "$listing" = "$want "
tar -xzf "$work/out/$name.tar.gz" -C "$work"
# each file of the tar.gz and the one of the sources or the build it is
for entry in README.md:README.md README.ru.md:README.ru.md \
    bin/quellnet-holds:binkd/quellnet-holds contrib/binkd/README:binkd/README contrib/binkd/README.ru:binkd/README.ru \
    contrib/binkd/quellnet.pl:binkd/quellnet.pl \
    contrib/quellnet-age:packaging/deb/quellnet-age "${modules[@]/#/contrib/binkd/}"; do
    [ "${entry#*:}" = "$entry" ] && entry=$entry:binkd/${entry#contrib/binkd/}
    expect "tar.gz: ${entry%%:*}" cmp "$source_dir/${entry#*:}" "$work/$name/${entry%%:*}"
done
for page in man1/quellnet.1:quellnet.1 man1/quellnet-holds.1:quellnet-holds.1 \
    ru/man1/quellnet.1:ru/quellnet.1 ru/man1/quellnet-holds.1:ru/quellnet-holds.1; do
    expect "tar.gz: share/man/${page%%:*}" cmp "$build/${page#*:}" "$work/$name/share/man/${page%%:*}"
done
lists_hold "tar.gz" "$work/$name/bin/quellnet-holds"
tool=("${emulator[@]}" "$work/$name/bin/quellnet")
run 2:5020/123.0 0 "$work/flags" all
expect "tool of the tar.gz runs" test "$status" = 5

cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect "cmake --install puts the tool under the prefix" test -x "$work/prefix/bin/quellnet"
for file in share/man/man1/quellnet.1 bin/quellnet-holds share/man/man1/quellnet-holds.1 \
    share/man/ru/man1/quellnet.1 share/man/ru/man1/quellnet-holds.1 share/quellnet/binkd/quellnet.pl \
    share/doc/quellnet/README.binkd share/doc/quellnet/README.binkd.ru \
    "${modules[@]/#/share/quellnet/binkd/}"; do
    expect "cmake --install puts $file under the prefix" test -f "$work/prefix/$file"
done
lists_hold "cmake --install" "$work/prefix/bin/quellnet-holds"
finish
