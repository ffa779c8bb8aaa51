#!/usr/bin/env bash
# The aging script (quellnet-age) run by hand as a sysop runs it: the flags it removes and keeps,
# as whom it works, the directories it leaves alone, its usage errors; and the one rule of a
# flag's name that it, the purge (postrm) and quellnet-holds share, tied by a table of names.
# Usage: aging.sh
# shellcheck disable=SC2016 # the bash program in single quotes expands its own arguments
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=cron_lib.sh
. "$here/cron_lib.sh"
top=$(cd "$here/.." && pwd)
enter_work_dir
chmod 0755 "$work" # the owner of the test's flag directories reaches them too
# What other users run is copied where they can reach it: the checkout may lie in /root.
# quellnet-holds finds the hook's modules in lib next to it.
mkdir "$work/bin"
cp "$top/packaging/deb/quellnet-age" "$top/packaging/deb/postrm" "$top/binkd/quellnet-holds" \
    "$work/bin/"
cp -R "$top/binkd/lib" "$work/bin/lib"
age=$work/bin/quellnet-age
# The owner of the flag directories: a user other than root when this runs as root (nobody), as
# binkd's user owns Debian's; else the user running it.
if [ "$(id -u)" = 0 ]; then owner=65534:65534; else owner=$(id -u):$(id -g); fi
as_owner() { setpriv --reuid="${owner%:*}" --regid="${owner#*:}" --clear-groups "$@"; }

# aging_dir NAME: a flag directory of the owner's with the files of aging_cases; prints its path.
aging_dir() {
    mkdir -m 0750 "$work/$1"
    age_fixture "$work/$1"
    [ "$(id -u)" != 0 ] || chown -R "$owner" "$work/$1"
    printf %s "$work/$1"
}
# age_run NAME ARGS...: the script with ARGS from another directory, as a shell runs it; sets
# status and out (both streams).
age_run() {
    out=$(cd "$work/bin" && "$age" "${@:2}" 2>&1)
    status=$?
}

# ---- by hand ----

# The default age, and another: 30 minutes takes the flag of 50 minutes too.
dir=$(aging_dir by-hand)
age_run "by hand" "$dir" 60
expect "by hand: ends well and says nothing ($status: $out)" test "$status" = 0 -a -z "$out"
aged "by hand, 60 minutes" "$dir"
dir=$(aging_dir thirty)
age_run thirty "$dir" 30
expect "30 minutes: the flag of 50 minutes goes" test ! -e "$dir/0b42e46c.hat"
expect "30 minutes: the flag of now stays" test -e "$dir/c9e96c03.hld"

# What the script leaves alone, each ending well and saying nothing: a missing directory, a link
# to the owner's directory, a directory that root owns.
dir=$(aging_dir linked)
ln -s "$dir" "$work/link"
age_run link "$work/link" 60
expect "a link: ends well, says nothing ($status: $out)" test "$status" = 0 -a -z "$out"
untouched "a link: its directory" "$dir"
age_run missing "$work/missing" 60
expect "a missing directory: ends well, says nothing ($status: $out)" \
    test "$status" = 0 -a -z "$out"
if [ "$(id -u)" = 0 ]; then
    dir=$(aging_dir roots)
    chown -R 0:0 "$dir"
    age_run roots "$dir" 60
    expect "root's directory: ends well, says nothing ($status: $out)" \
        test "$status" = 0 -a -z "$out"
    untouched "root's directory" "$dir"
    # As whom it works: find, which removes the flags, runs with the owner's ids and no other
    # group, seen by a find of the test's on PATH that notes them.
    mkdir "$work/spy" && mkdir -m 1777 "$work/spy-out"
    printf '#!/bin/sh\nid -u >"%s"; id -G >>"%s"\nexec /usr/bin/find "$@"\n' \
        "$work/spy-out/ids" "$work/spy-out/ids" >"$work/spy/find"
    chmod 0755 "$work/spy/find"
    dir=$(aging_dir spied)
    out=$(cd / && PATH=$work/spy:$PATH "$age" "$dir" 60 2>&1)
    expect "as root: find runs as the owner, with the owner's group alone ($out)" \
        test "$(cat "$work/spy-out/ids" 2>&1)" = "${owner%:*}
${owner#*:}"
    aged "as root, spied" "$dir"
    # Run by the owner, it needs no root; run by another user, it says so and removes nothing.
    dir=$(aging_dir by-owner)
    out=$(cd / && as_owner "$age" "$dir" 60 2>&1)
    status=$?
    expect "run by the owner: ends well, says nothing ($status: $out)" \
        test "$status" = 0 -a -z "$out"
    aged "run by the owner" "$dir"
    dir=$(aging_dir by-other)
    out=$(cd / && setpriv --reuid=65533 --regid=65533 --clear-groups "$age" "$dir" 60 2>&1)
    status=$?
    expect "run by another user: status 1, says why ($status: $out)" test "$status" = 1 -a \
        "$out" = "quellnet-age: run it as root or as the owner of $dir"
    untouched "run by another user" "$dir"
else
    skip "root's directory, and runs as other users: needs root"
fi

# Usage errors: status 2, a usage line, nothing removed.
dir=$(aging_dir usage)
for args in "" "$dir" "$dir 60 more" "relative/dir 60" "$dir sixty" "$dir -1" "$dir 6O"; do
    read -r -a words <<<"$args"
    age_run usage "${words[@]}"
    expect "usage: '$args': status 2, the usage line ($status: $out)" test "$status" = 2 -a \
        "$out" = "usage: quellnet-age DIRECTORY MINUTES (an absolute path, a whole number)"
done
age_run usage "" 60
expect "usage: an empty directory: status 2" test "$status" = 2
untouched "usage errors" "$dir"

# The cron file's job runs the script the comment shows for a run by hand, and only where the
# script is there (after dpkg -r it is gone, and the job says nothing).
job=$(cron_jobs "$top/packaging/deb/cron")
shown=$(sed -n 's/^#   \(\/usr\/share\/quellnet\/quellnet-age .*\)$/\1/p' "$top/packaging/deb/cron")
expect "the cron job runs the command its comment shows ($shown)" \
    test -n "$shown" -a "${job##*|| }" = "$shown"
expect "the cron job runs it only where it is there" \
    grep -qF "[ ! -x ${shown%% *} ] || $shown" <<<"$job"

# ---- the name of a flag ----

# name | the extension quellnet-holds is set to | a flag. The aging, the purge and quellnet-holds
# each take the flags of the table and leave the rest. quellnet-holds takes the one extension it
# is set to (binkd's perl-var quellnet_flags DIRECTORY/.EXT); the other two take any.
names=(
    "00321c45.hat|.hat|yes" "deadbeef.hld|.hld|yes" "0123abcd.bsy|.bsy|yes" "0123abcd.x|.x|yes"
    "cafebabe.hatx|.hatx|yes" "abcdef01.h-t|.h-t|yes"
    "DEADBEEF.hat|.hat|no" "Deadbeef.hat|.hat|no" "0123456g.hat|.hat|no" "abcdef0.hat|.hat|no"
    "0abcdef01.hat|.hat|no" "x0123abc.hat|.hat|no" "deadbeef|.hat|no" "deadbeef.|.hat|no"
    "deadbeef.hat.1|.hat|no" "deadbeef..hat|.hat|no" ".hat|.hat|no" "deadbeefhat|.hat|no"
    "deadbeef.hat/|.hat|no"
)
# names_in DIR WHEN: the table's files in DIR, the owner's, dated WHEN. A name with a / is a
# directory of that name: not a regular file, so no flag.
names_in() {
    local row name
    mkdir -m 0750 "$1"
    for row in "${names[@]}"; do
        IFS='|' read -r name _ _ <<<"$row"
        case $name in
        */) mkdir "$1/${name%/}" && touch -d "$2" "$1/${name%/}" ;;
        *) touch -d "$2" "$1/$name" ;;
        esac
    done
    [ "$(id -u)" != 0 ] || chown -R "$owner" "$1"
}
# took WHO TAKEN [EXTENSION]: a check for each name of the table (of those quellnet-holds sets to
# EXTENSION, if given), that WHO took it (it is in TAKEN, one a line) or left it.
took() {
    local row name extension flag is
    for row in "${names[@]}"; do
        IFS='|' read -r name extension flag <<<"$row"
        [ -z "${3-}" ] || [ "$extension" = "$3" ] || continue
        if grep -qxF -- "${name%/}" <<<"$2"; then is=yes; else is=no; fi
        expect "$1: $name taken: $flag" test "$is" = "$flag"
    done
}
# gone DIR LEFT: the table's names that are not in LEFT (DIR's entries after a run), one a line.
gone() {
    local row name
    for row in "${names[@]}"; do
        IFS='|' read -r name _ _ <<<"$row"
        grep -qxF -- "${name%/}" <<<"$2" || echo "${name%/}"
    done
}

names_in "$work/names-aging" '2 hours ago'
"$age" "$work/names-aging" 60
took "the aging" "$(gone "$work/names-aging" "$(ls -A "$work/names-aging")")"

if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
    # The purge works on the default flag directory alone: here one in a mount namespace of its
    # own, on a spool of tmpfs.
    names_in "$work/names-purge" now
    left=$(unshare -m bash -c 'set -e
        mount -t tmpfs tmpfs /var/spool
        mkdir -p /var/spool/ftn
        cp -a "$1" /var/spool/ftn/quellnet
        "$2" purge
        ls -A /var/spool/ftn/quellnet' - "$work/names-purge" "$work/bin/postrm" 2>&1)
    status=$?
    expect "the purge ends well ($left)" test "$status" = 0
    took "the purge" "$(gone "$work/names-purge" "$left")"
else
    skip "the purge's names: needs root and a mount namespace (unshare -m)"
fi

# quellnet-holds lists every live flag of its extension that no node line explains: once for
# each extension of the table, with the table's files dated now.
mapfile -t extensions < <(printf '%s\n' "${names[@]}" | cut -d'|' -f2 | sort -u)
for extension in "${extensions[@]}"; do
    spool=$work/holds$extension
    mkdir "$spool" "$spool/out"
    names_in "$spool/flags" now
    [ "$(id -u)" != 0 ] || chown "$owner" "$spool/out"
    printf 'domain fidonet %s 2\naddress 2:5020/1@fidonet\nperl-var quellnet_flags %s\n' \
        "$spool/out" "$spool/flags/$extension" >"$spool/binkd.cfg"
    listed=$("$work/bin/quellnet-holds" -c "$spool/binkd.cfg" 2>&1)
    expect "quellnet-holds, $extension: ends well ($listed)" test $? = 0
    took "quellnet-holds, $extension" "$(sed -n "s|^$spool/flags/\([^ ]*\) held until .*|\1|p" \
        <<<"$listed")" "$extension"
done
finish
