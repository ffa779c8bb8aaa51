#!/usr/bin/env bash
# The .deb installed by dpkg: its files in place and working, dpkg -r keeping the default flag
# directory, dpkg --purge removing the flags there and the directory once empty, and nothing else.
# Usage: package_install.sh BUILD-DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
build=$(cd "$1" && pwd)
spool_root=/var/spool/ftn
flags=$spool_root/quellnet
journal=/var/lib/quellnet-package-test.journal

# not_here WHY: this machine can't run the test.
not_here() {
    skip "$1"
    finish
    exit
}
[ "$(id -u)" = 0 ] || not_here "needs root: it installs, removes and purges the package"
. "$here/../scripts/deps.sh"
[ -d "$spool_root" ] || not_here "no $spool_root (binkd's spool), where the default flag directory is"

# One run at a time, and none beside binkd_service.sh: both install the package and use the
# default flag directory. The lock is on the spool directory itself, so no file stays.
exec 9<"$spool_root"
flock -w 600 9 || not_here "another test holds its lock on $spool_root"

# dpkg_state: dpkg's status of the package, empty when dpkg does not know it.
dpkg_state() {
    dpkg-query -W -f='${db:Status-Abbrev}' quellnet 2>/dev/null | grep -v '^un' | tr -d ' '
}
# dpkg_run ARGS...: dpkg, its output in $work/dpkg.log; fails the case on an error or a warning.
dpkg_run() {
    if while_locked dpkg "$@" >"$work/dpkg.log" 2>&1 &&
        ! grep -qiE '^dpkg: (warning|error)' "$work/dpkg.log"; then
        pass
    else
        fail "dpkg $*" "$(cat "$work/dpkg.log")"
    fi
}

# What a run changes outside its own directories is noted in the journal as it goes, so that a
# run killed before its cleanup is undone by the next one: the package purged first (it would
# take the flags of a restored directory), then the default flag directory given back.
undo() {
    [ -f "$journal" ] || return 0
    local entry path
    grep -qx package "$journal" && [ -n "$(dpkg_state)" ] &&
        while_locked dpkg --purge quellnet >/dev/null
    grep -qx made "$journal" && rm -rf "$flags"
    while read -r entry path; do
        case $entry in
        saved)
            [ -e "$path/quellnet" ] || [ -L "$path/quellnet" ] && mv "$path/quellnet" "$flags"
            rmdir "$path" 2>/dev/null
            ;;
        scratch) rm -rf "$path" ;;
        esac
    done <"$journal"
    rm -f "$journal"
}
if [ -f "$journal" ]; then
    echo "undoing what a killed run of this test left behind"
    undo
fi
# A package removed but not purged (rc, as binkd_service.sh leaves it) is no hindrance: its files
# are gone, and its purge, which is this test's, comes after the flag directory is moved aside.
state=$(dpkg_state)
case $state in
"" | rc) ;;
*) not_here "dpkg has a quellnet package here (status $state); this test installs and purges its own" ;;
esac

before_cleanup() { undo; }
trap 'exit 1' INT TERM HUP # so that the cleanup runs
enter_work_dir
make_packages "$build"
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
deb=$work/out/quellnet_${version}_$deb_arch.deb
dpkg -x "$deb" "$work/root"

# The sysop's default flag directory, if any, is kept aside; the test's own is there instead.
# Beside it in the spool, a directory of files named like flags, which no purge may touch: some
# are linked from the test's flag directory below.
# tree PATH: what is at PATH, and under it, with types, sizes and times.
tree() { find "$1" -printf '%P %y %s %T@\n' 2>/dev/null | sort; }
sysop_flags=$(tree "$flags")
saved=$(mktemp -d "$spool_root/quellnet-saved.XXXXXX")
echo "saved $saved" >>"$journal"
if [ -e "$flags" ] || [ -L "$flags" ]; then mv "$flags" "$saved/quellnet"; fi
echo made >>"$journal"
beside=$(mktemp -d "$spool_root/quellnet-package-test.XXXXXX")
echo "scratch $beside" >>"$journal"
mkdir "$beside/linked"
touch "$beside/00321c45.hat" "$beside/cafebabe.hat" "$beside/feedface.hat" \
    "$beside/linked/00321c45.hat"
spool_listing() {
    find "$spool_root" -path "$flags" -prune -o -path "$saved" -prune -o -printf '%p %y\n' | sort
}
spool_before=$(spool_listing)

# The package as dpkg installs it: every file of the .deb there, with its mode and bytes; the
# sizes and sums that dpkg keeps right for them.
echo package >>"$journal"
dpkg_run -i "$deb"
expect "installed" test "$(dpkg_state)" = ii
files=$(cd "$work/root" && find . -type f | sed 's|^\.||' | sort)
mapfile -t file_list <<<"$files"
for file in "${file_list[@]}"; do
    if cmp -s "$work/root$file" "$file" &&
        [ "$(stat -c %a "$work/root$file")" = "$(stat -c %a "$file")" ]; then
        pass
    else
        fail "installed: $file, with the mode and bytes of the package's"
    fi
done
verify=$(dpkg --verify quellnet 2>&1)
expect "dpkg --verify: the files match md5sums" test -z "$verify"
expect "md5sums names every file" test "$(dpkg-query --control-show quellnet md5sums |
    awk '{print "/" $2}' | sort)" = "$files"
# dpkg's rule: each file's size in KiB rounded up, 1 for each directory (the root too).
size=$(dpkg -L quellnet | while read -r path; do
    if [ -f "$path" ]; then stat -c %s "$path"; else echo other; fi
done | awk '{ t += $1 == "other" ? 1 : int(($1 + 1023) / 1024) } END { print t }')
expect "Installed-Size of the installed files" \
    test "$(dpkg-query -W -f='${Installed-Size}' quellnet)" = "$size"

# And working: the tool raises a flag in the default directory; quellnet-holds, from /usr/bin,
# lists it with binkd's configuration naming no flag directory; man finds both pages. The flag
# directory and the outbound are binkd's user's, the spool's owner, as binkd and its hook make
# them; root lists as that user.
quellnet >/dev/null
expect "quellnet on PATH prints its usage" test $? = 99
mkdir -m 0750 "$flags"
out=$(quellnet 2:5020/2.0 1 "$flags" all)
expect "quellnet raises a flag in $flags" test $? = 0 -a -f "$flags/00321c45.hat"
mkdir "$work/outb"
chown "$(stat -c %u:%g "$spool_root")" "$flags" "$work/outb"
chmod 755 "$work"
cat >"$work/binkd.cfg" <<EOF
domain fidonet $work/outb 2
address 2:5020/1@fidonet
node 2:5020/2@fidonet 127.0.0.1 -
EOF
out=$(quellnet-holds -c "$work/binkd.cfg" 2>&1)
status=$?
stamp='[0-9]{4}-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]'
if [ "$status" = 0 ] && [[ "$out" =~ ^2:5020/2@fidonet\ held\ until\ $stamp\ by\ (.*)$ ]] &&
    [ "${BASH_REMATCH[1]}" = "$flags/00321c45.hat" ]; then
    pass
else
    fail "quellnet-holds lists the hold in the default flag directory" "status $status" "$out"
fi
for page in quellnet quellnet-holds; do
    expect "man finds $page(1)" grep -qx "/usr/share/man/man1/$page.1.gz" <<<"$(man -aw "$page")"
done

# dpkg -r: the files go, the flag directory and its flag stay.
dpkg_run -r quellnet
expect "removed, its configuration kept" test "$(dpkg_state)" = rc
left=
for file in "${file_list[@]}"; do [ -e "$file" ] && left+=" $file"; done
expect "dpkg -r removes every file of the package" test -z "$left"
expect "dpkg -r keeps the flag directory and its flag" test -f "$flags/00321c45.hat"

# The flag directories to purge, each made by flags_NAME, which names its entries that a purge
# removes (flagged) and those it keeps (others), relative to the directory, and says whether the
# directory goes once they are purged (dir).
flags_only() {
    mkdir -m 0750 "$flags"
    touch "$flags/00321c45.hat" "$flags/deadbeef.hld" "$flags/0123abcd.bsy"
    flagged=(00321c45.hat deadbeef.hld 0123abcd.bsy) others=() dir=gone
}
flags_with_others() {
    mkdir -m 0750 "$flags" "$flags/12345678.hat"
    touch "$flags/00321c45.hat" "$flags/12345678.hat/87654321.hat" "$flags/notes.txt" \
        "$flags/DEADBEEF.hat" "$flags/0123456g.hat" "$flags/deadbeef" "$flags/deadbeef." \
        "$flags/deadbeef.hat.1" "$flags/abcdef0.hat" "$flags/0abcdef01.hat"
    ln "$beside/cafebabe.hat" "$flags/cafebabe.hat" # a name of a file that stays beside
    ln -s "$beside/feedface.hat" "$flags/feedface.hat"
    ln -s "$beside/gone.hat" "$flags/0ddba11a.hat" # dangling
    mkfifo "$flags/0badf00d.hat"
    flagged=(00321c45.hat cafebabe.hat)
    others=(12345678.hat 12345678.hat/87654321.hat notes.txt DEADBEEF.hat 0123456g.hat deadbeef
        deadbeef. deadbeef.hat.1 abcdef0.hat 0abcdef01.hat feedface.hat 0ddba11a.hat 0badf00d.hat)
    dir=kept
}
flags_link() { # the default directory a link to one beside: followed by nothing
    ln -s "$beside/linked" "$flags"
    flagged=() others=(00321c45.hat) dir=kept
}
flags_missing() { flagged=() others=() dir=gone; }

# purge NAME HOW...: the directory of flags_NAME, then HOW: "dpkg" (dpkg --purge) or "postrm ARG"
# (the package's postrm as dpkg runs it); a purge removes what it should, anything else removes
# nothing; nothing else in the spool changes.
dpkg-deb -e "$deb" "$work/control"
purge() {
    local name=$1 how=$2 arg=${3-purge} entry
    rm -rf "$flags"
    "flags_$name"
    local gone=("${flagged[@]}") kept=("${others[@]}")
    [ "$arg" = purge ] || { gone=() kept+=("${flagged[@]}") dir=kept; }
    local what="$name, $how${3+ $3}"
    if [ "$how" = dpkg ]; then
        dpkg_run --purge quellnet
        expect "$what: purged" test -z "$(dpkg_state)"
    else
        expect "$what: postrm ends well" "$work/control/postrm" "$arg"
    fi
    for entry in "${gone[@]}"; do
        expect "$what: removes $entry" test ! -e "$flags/$entry" -a ! -L "$flags/$entry"
    done
    for entry in "${kept[@]}"; do
        expect "$what: keeps $entry" test -e "$flags/$entry" -o -L "$flags/$entry"
    done
    if [ "$dir" = gone ]; then
        expect "$what: removes $flags" test ! -e "$flags" -a ! -L "$flags"
    else
        expect "$what: keeps $flags" test -e "$flags" -o -L "$flags"
    fi
    expect "$what: the rest of $spool_root untouched" test "$(spool_listing)" = "$spool_before"
    rm -rf "$flags"
}
purge only dpkg # of the package removed above
for name in with_others link missing; do purge "$name" postrm purge; done
for arg in remove upgrade failed-upgrade abort-install abort-upgrade disappear; do
    purge only postrm "$arg"
done

undo
expect "the sysop's flag directory is back as it was" test "$(tree "$flags")" = "$sysop_flags"
expect "no file of the test is left" test -z "$(ls -d "$spool_root"/quellnet-package-test.* \
    "$spool_root"/quellnet-saved.* "$journal" 2>/dev/null)"
finish
