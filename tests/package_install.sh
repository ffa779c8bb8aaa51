#!/usr/bin/env bash
# The .deb under dpkg: its files in place and working; its postinst making the default flag
# directory as binkd's user and leaving alone whatever is there; its cron file run by cron itself;
# dpkg -r keeping the flag directory and leaving no job that fails; dpkg --purge removing the cron
# file, the flags there and the directory once empty, as the directory's owner, and nothing else;
# the upgrades from 1.3.0 and to a later version keeping the flags, binkd's hold files and the
# sysop's edits of the cron file, and replacing 1.4.0's cron file where it was not edited.
# Each case is a scenario_ function: the named ones run, or all in their order here; then the
# crons' results are read and the sysop's files are given back, whichever ran.
# Usage: package_install.sh BUILD-DIR [SCENARIO...]
# One scenario (as root, under the lock of the machine's package tests):
#   flock /root/ci/pkg.lock bash tests/package_install.sh build/linux postinst
# shellcheck disable=SC2016 # the sh programs in single quotes expand their own arguments
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=cron_lib.sh
. "$here/cron_lib.sh"
# shellcheck source=examples.sh
. "$here/examples.sh"
build=$(cd "$1" && pwd)
shift
top=$(cd "$here/.." && pwd -P)
spool_root=/var/spool/ftn
flags=$spool_root/quellnet
cron_file=/etc/cron.d/quellnet
journal=/var/lib/quellnet-package-test.journal
old_commit=b500e1a # 1.3.0, the last release without the cron file and the postinst
release_commit=cd4dc9b # 1.4.0, whose cron file ran the aging in one long line

# not_here WHY: this machine can't run the test.
not_here() {
    skip "$1"
    finish
    exit
}
[ "$(id -u)" = 0 ] || not_here "needs root: it installs, removes and purges the package"
# shellcheck source=../scripts/deps.sh
. "$here/../scripts/deps.sh"
# In a checkout, 1.3.0's tree and README come from git.
if [ -e "$top/.git" ] && ! need_packages git >/dev/null; then
    echo "git is not installed and can't be: the upgrade from 1.3.0 is skipped"
fi
[ -d "$spool_root" ] || not_here "no $spool_root (binkd's spool), where the default flag directory is"
ftn_group=$(id -g ftn 2>/dev/null) || not_here "no user ftn, binkd's, who owns the flag directory"

# One run at a time, and none beside binkd_service.sh: both install the package and use the
# default flag directory. The lock is on the spool directory itself, so no file stays.
exec 9<"$spool_root"
flock -w 600 9 || not_here "another test holds its lock on $spool_root"

# dpkg_state: dpkg's status of the package, empty when dpkg does not know it.
dpkg_state() {
    dpkg-query -W -f='${db:Status-Abbrev}' quellnet 2>/dev/null | grep -v '^un' | tr -d ' '
}
# dpkg_run ARGS...: dpkg, with no terminal to ask on, its output in $work/dpkg.log; fails the
# case on an error, a warning or a question.
dpkg_run() {
    if while_locked dpkg "$@" </dev/null >"$work/dpkg.log" 2>&1 &&
        ! grep -qiE '^dpkg: (warning|error)' "$work/dpkg.log"; then
        pass
    else
        fail "dpkg $*" "$(cat "$work/dpkg.log")"
    fi
}
# as_ftn COMMAND...: COMMAND as binkd's user, as the hook and binkd run.
as_ftn() { setpriv --reuid=ftn --regid="$ftn_group" --clear-groups "$@"; }

# What a run changes outside its own directories is noted in the journal as it goes, so that a
# run killed before its cleanup is undone by the next one: the package purged first (it would
# take the flags of a restored directory), then the default flag directory and the cron file
# given back.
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
            [ -e "$path/cron" ] && mv "$path/cron" "$cron_file"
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
state=$(dpkg_state)
case $state in
"" | rc) ;;
*) not_here "dpkg has a quellnet package here (status $state); this test installs and purges its own" ;;
esac

crons=() # the process ids of the crons started here
before_cleanup() {
    local pid
    for pid in "${crons[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    undo
}
trap 'exit 1' INT TERM HUP # so that the cleanup runs
enter_work_dir
make_packages "$build"
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
deb=$work/out/quellnet_${version}_$deb_arch.deb
dpkg -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"

# The sysop's default flag directory and cron file, if any, are kept aside; the test's own are
# there instead. Beside them in the spool, a directory of files named like flags, which no purge
# may touch (some are linked from the test's flag directory below), and an outbound with binkd's
# hold files.
# tree PATH: what is at PATH, and under it, with types, modes, owners, sizes and times.
tree() { find "$1" -printf '%P %y %m %u:%g %s %T@\n' 2>/dev/null | sort; }
sysop_flags=$(tree "$flags")
sysop_cron=$(tree "$cron_file")
saved=$(mktemp -d "$spool_root/quellnet-saved.XXXXXX")
echo "saved $saved" >>"$journal"
if [ -e "$flags" ] || [ -L "$flags" ]; then mv "$flags" "$saved/quellnet"; fi
if [ -e "$cron_file" ]; then mv "$cron_file" "$saved/cron"; fi
echo made >>"$journal"
# A package only removed (rc) is purged here, its files kept aside; the test's own purges follow.
echo package >>"$journal"
[ "$state" = rc ] && while_locked dpkg --purge quellnet >/dev/null
beside=$(mktemp -d "$spool_root/quellnet-package-test.XXXXXX")
echo "scratch $beside" >>"$journal"
mkdir "$beside/linked" "$beside/outb" "$beside/outb/139c0002.pnt" "$beside/outb.001"
touch "$beside/00321c45.hat" "$beside/cafebabe.hat" "$beside/feedface.hat" \
    "$beside/linked/00321c45.hat"
printf 1797932733 >"$beside/outb/139c0002.hld"
printf 1797932733 >"$beside/outb/139c0002.pnt/00000001.hld"
printf 1797932733 >"$beside/outb.001/00020003.hld"
chown -R ftn:ftn "$beside/outb" "$beside/outb.001"
spool_listing() {
    find "$spool_root" -path "$flags" -prune -o -path "$saved" -prune -o -printf '%p %y\n' | sort
}
spool_before=$(spool_listing)

# ---- the cron file, run by cron ----

# Debian's cron runs the package's cron file, its job every minute instead of every ten, in two
# mount namespaces of their own, each with that file and the package's aging script (the test
# removes the package meanwhile), a control job that prints a line, none of
# the system's jobs and a sendmail that keeps what cron mails. In "flags" the spool is one of the
# test's, with a flag directory of ftn's holding flags of every age; in "gone" it is empty, as
# after a purge. Both run at the next minute; the rest of the test goes on meanwhile.
cron_script=$work/cron-start.sh
cat >"$cron_script" <<'EOF'
set -e
dir=$1 spool=$2
mount -t tmpfs tmpfs "$dir/overlay"
mkdir "$dir/overlay/upper" "$dir/overlay/work"
mount -t overlay overlay \
    -o "lowerdir=/usr/sbin,upperdir=$dir/overlay/upper,workdir=$dir/overlay/work" /usr/sbin
rm -f /usr/sbin/sendmail
install -m 0755 "$dir/sendmail" /usr/sbin/sendmail
mkdir "$dir/overlay/share-upper" "$dir/overlay/share-work"
mount -t overlay overlay \
    -o "lowerdir=/usr/share,upperdir=$dir/overlay/share-upper,workdir=$dir/overlay/share-work" \
    /usr/share
mkdir -p /usr/share/quellnet
install -m 0755 "$dir/quellnet-age" /usr/share/quellnet/quellnet-age
mount -t tmpfs tmpfs /etc/cron.d
install -m 0644 "$dir/quellnet" "$dir/control" /etc/cron.d/
mount --bind "$dir/crontab" /etc/crontab
[ ! -d /var/spool/cron/crontabs ] || mount -t tmpfs tmpfs /var/spool/cron/crontabs
mount -t tmpfs tmpfs /run
mount --bind "$spool" /var/spool/ftn
exec 9<&-
exec cron -f
EOF
# cron_start NAME: the cron of namespace NAME, started.
declare -A cron_pid=()
cron_start() {
    local dir=$work/cron-$1
    mkdir -p "$dir/overlay" "$dir/spool"
    chown ftn:ftn "$dir/spool"
    printf '#!/bin/sh\ncat >>"%s/mail"\n' "$dir" >"$dir/sendmail"
    : >"$dir/crontab"
    echo '* * * * * root echo control' >"$dir/control"
    sed 's|^\*/10 |* |' "$work/root$cron_file" >"$dir/quellnet"
    cp "$work/root/usr/share/quellnet/quellnet-age" "$dir/quellnet-age"
    if [ "$1" = flags ]; then
        mkdir -m 0750 "$dir/spool/quellnet"
        age_fixture "$dir/spool/quellnet"
        chown ftn:ftn "$dir/spool/quellnet"
    fi
    setpriv --pdeathsig KILL unshare -m bash "$cron_script" "$dir" "$dir/spool" \
        >"$dir/log" 2>&1 &
    cron_pid[$1]=$!
    crons+=("$!")
}
# mails NAME, control_mails NAME: the number of mails that cron NAME sent, of those the control
# job's (one a minute).
mails() { count_in "$work/cron-$1/mail" '^From: root (Cron Daemon)'; }
control_mails() { count_in "$work/cron-$1/mail" '^Subject: Cron <[^>]*> echo control$'; }
# count_in FILE PATTERN: the number of FILE's lines that match, 0 when there is no FILE.
count_in() {
    local n
    n=$(grep -sc -- "$2" "$1")
    echo "${n:-0}"
}
cron_checked=
scenario_cron_file() {
if ! need_packages cron >/dev/null; then
    skip "the cron file under cron: cron is not installed and can't be"
elif ! unshare -m true 2>/dev/null; then
    skip "the cron file under cron: no mount namespace can be made here (unshare -m)"
else
    expect "the cron file's job runs every ten minutes" grep -q '^\*/10 ' "$work/root$cron_file"
    cron_start flags
    cron_start gone
    cron_started=$(date +%s)
    cron_checked=1
fi
}
# cron_results: once both crons ran a minute's jobs and mailed what they print, what they did.
cron_results() {
    local name waited
    for name in flags gone; do
        while [ "$(control_mails "$name")" = 0 ] && kill -0 "${cron_pid[$name]}" 2>/dev/null &&
            [ $(($(date +%s) - cron_started)) -lt 100 ]; do
            sleep 1
        done
        # its jobs over, and their mail sent: no child left
        waited=0
        while [ -n "$(pgrep -P "${cron_pid[$name]}")" ] && [ "$waited" -lt 30 ]; do
            sleep 1
            waited=$((waited + 1))
        done
        expect "cron $name ran the minute's jobs: the control job's mail came" \
            test "$(control_mails "$name")" -gt 0
        expect "cron $name: the aging mailed nothing ($(grep -sh '^Subject:' \
            "$work/cron-$name/mail"; cat "$work/cron-$name/log"))" \
            test "$(mails "$name")" = "$(control_mails "$name")"
        kill "${cron_pid[$name]}" 2>/dev/null
        wait "${cron_pid[$name]}" 2>/dev/null
    done
    crons=()
    aged "cron flags: the aging" "$work/cron-flags/spool/quellnet"
}

# ---- install ----

# The package as dpkg installs it: every file of the .deb there, with its mode and bytes; the
# sizes and sums that dpkg keeps right for them; the cron file a conffile.
scenario_install() {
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
expect "dpkg --verify: the files match their sums" test -z "$verify"
expect "md5sums names every file but the conffile" test "$(dpkg-query --control-show quellnet \
    md5sums | awk '{print "/" $2}' | sort)" = "$(grep -vxF "$cron_file" <<<"$files")"
expect "the cron file is the conffile" test "$(dpkg-query -W -f='${Conffiles}' quellnet)" = \
    " $cron_file $(md5sum <"$cron_file" | cut -d' ' -f1)"
expect "the cron file is root's, mode 0644, as cron wants it" \
    test "$(stat -c '%U:%G %a' "$cron_file")" = "root:root 644"
# dpkg's rule: each file's size in KiB rounded up, 1 for each directory (the root too).
size=$(dpkg -L quellnet | while read -r path; do
    if [ -f "$path" ]; then stat -c %s "$path"; else echo other; fi
done | awk '{ t += $1 == "other" ? 1 : int(($1 + 1023) / 1024) } END { print t }')
expect "Installed-Size of the installed files" \
    test "$(dpkg-query -W -f='${Installed-Size}' quellnet)" = "$size"

# The postinst made the default flag directory, as binkd's user.
expect "the postinst makes $flags, 0750, ftn's" \
    test "$(stat -c '%F %a %u:%g' "$flags" 2>&1)" = "directory 750 $(id -u ftn):$ftn_group"

# And working: the tool raises a flag in the default directory as binkd's user; quellnet-holds,
# from /usr/bin, lists it with binkd's configuration naming no flag directory, as root sees it
# for binkd's user, the outbound's owner; man finds both pages.
quellnet >/dev/null
expect "quellnet on PATH prints its usage" test $? = 99
out=$(as_ftn quellnet 2:5020/2.0 1 "$flags" all)
expect "quellnet raises a flag in $flags" test $? = 0 -a -f "$flags/00321c45.hat"
binkd_dir=$(mktemp -d) # one that ftn can read
echo "scratch $binkd_dir" >>"$journal"
chmod 0755 "$binkd_dir"
mkdir "$binkd_dir/outb"
chown ftn:"$ftn_group" "$binkd_dir/outb"
cat >"$binkd_dir/binkd.cfg" <<EOF
domain fidonet $binkd_dir/outb 2
address 2:5020/1@fidonet
node 2:5020/2@fidonet 127.0.0.1 -
EOF
out=$(quellnet-holds -c "$binkd_dir/binkd.cfg" 2>&1)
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

# dpkg -r: the files go, the flag directory and its flag stay, and so does the cron file, whose
# job finds the aging script gone, and fails nothing and says nothing.
dpkg_run -r quellnet
expect "removed, its configuration kept" test "$(dpkg_state)" = rc
left=
for file in "${file_list[@]}"; do
    [ "$file" = "$cron_file" ] || [ ! -e "$file" ] || left+=" $file"
done
expect "dpkg -r removes every file of the package but the conffile" test -z "$left"
expect "dpkg -r keeps the cron file" cmp "$work/root$cron_file" "$cron_file"
expect "dpkg -r keeps the flag directory and its flag" test -f "$flags/00321c45.hat"
age_fixture "$flags"
cron_job "$(cron_jobs "$cron_file")"
expect "after dpkg -r, the cron job ends well and says nothing ($status: $out)" \
    test "$status" = 0 -a -z "$out"
untouched "after dpkg -r, the cron job" "$flags"
}

# ---- the postinst ----

# postinst NAME HOW: the package's postinst run as dpkg runs it (configure, or the argument HOW
# names), after flagdir_NAME made what is at the default flag directory and named what the run
# leaves there (want: "made", or "as it was"); it ends well either way.
flagdir_missing() { want=made; }
flagdir_sysop() { # a directory a sysop made, another mode and owner
    mkdir -m 0770 "$flags" && chown root:ftn "$flags" && touch "$flags/deadbeef.hat"
    want="as it was"
}
flagdir_link() { # planted by ftn, to a directory that root's mode and owner would change
    as_ftn ln -s "$beside/linked" "$flags"
    want="as it was"
}
flagdir_dangling() { # planted by ftn, to where a directory would be made
    as_ftn ln -s "$beside/planted" "$flags"
    want="as it was"
}
flagdir_file() { touch "$flags" && want="as it was"; }
postinst() {
    local name=$1 how=${2-configure} before beside_before said
    rm -rf "$flags" "$beside/planted"
    "flagdir_$name"
    [ "$how" = configure ] || want="as it was"
    before=$(tree "$flags"; stat -c '%F %a %u:%g' "$flags" 2>/dev/null)
    beside_before=$(tree "$beside")
    said=$("$work/control/postinst" "$how" "$version" 2>&1)
    expect "postinst $how, $name: ends well, says nothing${said:+: $said}" test $? = 0 -a -z "$said"
    if [ "$want" = made ]; then
        expect "postinst $how, $name: makes $flags, 0750, ftn's" \
            test "$(stat -c '%F %a %u:%g' "$flags" 2>&1)" = "directory 750 $(id -u ftn):$ftn_group"
        before=$(tree "$flags"; stat -c '%F %a %u:%g' "$flags" 2>/dev/null)
        "$work/control/postinst" "$how" "$version"
        expect "postinst $how, $name: a second run changes nothing" \
            test "$(tree "$flags"; stat -c '%F %a %u:%g' "$flags" 2>/dev/null)" = "$before"
    else
        expect "postinst $how, $name: leaves $flags as it was" \
            test "$(tree "$flags"; stat -c '%F %a %u:%g' "$flags" 2>/dev/null)" = "$before"
    fi
    expect "postinst $how, $name: nothing beside it changes" test "$(tree "$beside")" = "$beside_before"
    rm -rf "$flags"
}
scenario_postinst() {
for name in missing sysop link dangling file; do postinst "$name"; done
for how in abort-upgrade abort-remove abort-deconfigure triggered; do postinst missing "$how"; done
# Without binkd's user or its spool it makes nothing, and where ftn can't write the spool it says
# so: in a mount namespace with no such user, no spool, or an empty spool of root's.
cp /etc/passwd "$work/passwd" && sed -i '/^ftn:/d' "$work/passwd"
cp /etc/group "$work/group" && sed -i '/^ftn:/d' "$work/group"
said=$(unshare -m sh -c 'mount --bind "$1" /etc/passwd && mount --bind "$2" /etc/group &&
    "$3" configure && ! [ -e "$4" ] && ! [ -L "$4" ] && echo nothing made' - \
    "$work/passwd" "$work/group" "$work/control/postinst" "$flags" 2>&1)
expect "postinst without a user ftn: makes nothing, says nothing ($said)" test "$said" = "nothing made"
said=$(unshare -m sh -c 'mount -t tmpfs tmpfs /var/spool && "$1" configure &&
    ! [ -e /var/spool/ftn ] && echo nothing made' - "$work/control/postinst" 2>&1)
expect "postinst without binkd's spool: makes nothing, says nothing ($said)" test "$said" = "nothing made"
said=$(LC_ALL=C unshare -m sh -c 'mount -t tmpfs -o mode=0755 tmpfs /var/spool/ftn &&
    "$1" configure && ! [ -e /var/spool/ftn/quellnet ] && echo nothing made' - \
    "$work/control/postinst" 2>&1)
expect "postinst where ftn can't write the spool: makes nothing, ends well, says why ($said)" \
    test "$said" = "mkdir: cannot create directory '/var/spool/ftn/quellnet': Permission denied
quellnet: /var/spool/ftn/quellnet not made; make it as binkd's user, mode 0750
nothing made"
}

# ---- the purge ----

# The flag directories to purge, each made by flags_NAME, which names its entries that a purge
# removes (flagged) and those it keeps (others), relative to the directory, and says whether the
# directory goes once they are purged (dir). The directory is ftn's unless said.
flags_only() {
    as_ftn mkdir -m 0750 "$flags"
    touch "$flags/00321c45.hat" "$flags/deadbeef.hld" "$flags/0123abcd.bsy"
    flagged=(00321c45.hat deadbeef.hld 0123abcd.bsy) others=() dir=gone
}
flags_with_others() {
    as_ftn mkdir -m 0750 "$flags"
    mkdir "$flags/12345678.hat"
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
    as_ftn ln -s "$beside/linked" "$flags"
    flagged=() others=(00321c45.hat) dir=kept
}
flags_roots() { # root's: root works in no directory of binkd's spool
    mkdir -m 0750 "$flags"
    touch "$flags/00321c45.hat"
    flagged=() others=(00321c45.hat) dir=kept
}
flags_nobodys() { # another user's: its flags go as that user, who can't remove the directory
    mkdir -m 0750 "$flags"
    touch "$flags/00321c45.hat"
    chown 65534:65534 "$flags"
    flagged=(00321c45.hat) others=() dir=kept
}
flags_missing() { flagged=() others=() dir=gone; }

# purge NAME HOW...: the directory of flags_NAME, then HOW: "dpkg" (dpkg --purge) or "postrm ARG"
# (the package's postrm as dpkg runs it); a purge removes what it should, anything else removes
# nothing; nothing else in the spool changes.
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
        expect "$what: the cron file removed" test ! -e "$cron_file"
    else
        # a FIFO among the flags must fail the case, not hang it
        expect "$what: postrm ends well" timeout 20 "$work/control/postrm" "$arg"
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
scenario_purge() {
needs install
purge only dpkg # of the package removed above
for name in with_others link roots nobodys missing; do purge "$name" postrm purge; done
for arg in remove upgrade failed-upgrade abort-install abort-upgrade disappear; do
    purge only postrm "$arg"
done
}

# ---- the preinst ----

# old_readme: 1.3.0's README from git and its cron line in readme_cron, fetched once;
# have_old_readme is 0 when they are there.
old_readme() {
[ -z "${have_old_readme-}" ] || return 0
readme_cron=$work/readme-cron
git -c safe.directory="$top" -C "$top" show "$old_commit:README.md" >"$work/old-readme.md" \
    2>/dev/null && example aging "$work/old-readme.md" >"$readme_cron"
have_old_readme=$?
}

# A cron file that a sysop made from the README of 1.3.0 (its aging example) is removed by the
# preinst of an install or an upgrade, so that dpkg puts the package's there without asking; one
# changed, a link, or the package's own conffile is left to dpkg.
# preinst_case NAME ARG WANT: the preinst run with ARG (install, or upgrade 1.3.0) after
# cron_NAME put a file at the cron file's place; WANT: removed or kept.
cron_readme() { cp "$readme_cron" "$cron_file"; }
cron_readme_bare() { grep -v '^#' "$readme_cron" >"$cron_file"; } # without its comment
cron_edited() { sed 's|^\*/10 |*/5 |' "$readme_cron" >"$cron_file"; }
cron_more() { cat "$readme_cron" - >"$cron_file" <<<'0 4 * * * ftn echo more'; }
cron_link() { cp "$readme_cron" "$work/linked-cron" && ln -s "$work/linked-cron" "$cron_file"; }
preinst_case() {
    local name=$1 arg=$2 want=$3 before said is
    rm -f "$cron_file"
    "cron_$name"
    before=$(tree "$cron_file")
    said=$("$work/control/preinst" "$arg" 1.3.0 2>&1)
    expect "preinst $arg, $name: ends well, says nothing${said:+: $said}" test $? = 0 -a -z "$said"
    if [ -e "$cron_file" ] || [ -L "$cron_file" ]; then is=kept; else is=removed; fi
    expect "preinst $arg, $name: the cron file $want" test "$is" = "$want"
    [ "$is" = removed ] || expect "preinst $arg, $name: the cron file as it was" \
        test "$(tree "$cron_file")" = "$before"
    rm -f "$cron_file"
}
scenario_preinst() {
old_readme
if [ "$have_old_readme" != 0 ] || ! grep -q '^\*/10 .* ftn find ' "$readme_cron"; then
    skip "the preinst and the upgrade from 1.3.0: the sources are no git checkout with $old_commit"
else
    for arg in install upgrade; do
        preinst_case readme "$arg" removed
        preinst_case readme_bare "$arg" removed
        for name in edited more link; do preinst_case "$name" "$arg" kept; done
    done
    said=$(rm -f "$cron_file"; "$work/control/preinst" install 2>&1)
    expect "preinst install, no cron file: ends well, says nothing" test $? = 0 -a -z "$said"
fi
}

# ---- the upgrades ----

scenario_upgrades() {
old_readme
# The upgrade from 1.3.0, whose package is built here from that commit's tree as its scripts
# build it (the tool and the package only): the flags the hook raised and binkd's hold files stay
# as they were, and so does the flag directory; the README's cron file of then gives way to the
# package's, with no question asked.
build_old() {
    local tree=$work/old
    mkdir "$tree" &&
        git -c safe.directory="$top" -C "$top" archive "$old_commit" | tar -x -C "$tree" &&
        (cd "$tree" && cmake --preset linux -DQUELLNET_TESTS=OFF && cmake --build --preset linux &&
            SOURCE_DATE_EPOCH=$package_time bash scripts/make-packages.sh build/linux "$work/old-out")
}
# hold_fixture: the flag directory as the hook made it, with the flags it raised and a sysop's
# note; none older than an hour, which a cron of this machine's might age meanwhile.
hold_fixture() {
    [ -d "$flags" ] || as_ftn mkdir -m 0750 "$flags"
    as_ftn touch "$flags/00321c45.hat" "$flags/139c0002.hld"
    as_ftn touch -d '50 minutes ago' "$flags/c9e96c03.hat"
    touch -d '2 hours ago' "$flags/notes.txt"
}
held=
if [ "$have_old_readme" = 0 ]; then
    started=$(date +%s)
    if build_old >"$work/old.log" 2>&1; then
        echo "the package of 1.3.0 built in $(($(date +%s) - started)) s"
        old_deb=$work/old-out/quellnet_1.3.0_$deb_arch.deb
        expect "the package of $old_commit is 1.3.0's" test "$(dpkg-deb -f "$old_deb" Version)" = 1.3.0
        dpkg_run -i "$old_deb"
        expect "1.3.0 installed" test "$(dpkg-query -W -f='${Version}' quellnet)" = 1.3.0
        hold_fixture
        cp "$readme_cron" "$cron_file"
        held=$(tree "$flags"; stat -c '%a %u:%g' "$flags"; tree "$beside")
        dpkg_run -i "$deb"
        expect "upgraded from 1.3.0" test "$(dpkg-query -W -f='${Version} ${db:Status-Abbrev}' \
            quellnet)" = "$version ii "
        expect "the upgrade from 1.3.0 keeps every flag, the directory and binkd's hold files" \
            test "$(tree "$flags"; stat -c '%a %u:%g' "$flags"; tree "$beside")" = "$held"
        expect "the upgrade from 1.3.0 puts the package's cron file in place of the README's" \
            cmp "$work/root$cron_file" "$cron_file"
    else
        fail "the package of $old_commit builds" "$(tail -n 20 "$work/old.log")"
    fi
fi
if [ -z "$held" ]; then # no upgrade from 1.3.0 installed the package: a fresh install
    dpkg_run -i "$deb"
    hold_fixture
    held=$(tree "$flags"; stat -c '%a %u:%g' "$flags"; tree "$beside")
fi
expect "no other cron file left beside it" test -z "$(ls -d "$cron_file".* 2>/dev/null)"

# Later upgrades, to this package under a later version, by dpkg's rules for a conffile: a
# sysop's edit of the cron file stays when the new version brings the same file; an unedited one
# is replaced by a new version's changed file. The flags stay through both.
# repack VERSION [CRON-FILE]: this package as VERSION, with CRON-FILE as its cron file; prints
# its path.
repack() {
    local tree=$work/repack-$1
    dpkg-deb -R "$deb" "$tree"
    sed -i "s/^Version: .*/Version: $1/" "$tree/DEBIAN/control"
    [ -z "${2-}" ] || cp "$2" "$tree$cron_file"
    dpkg-deb --root-owner-group -Zgzip --build "$tree" "$work/quellnet_$1.deb" >/dev/null
    printf %s "$work/quellnet_$1.deb"
}
sed -i 's|^\*/10 |*/5 |' "$cron_file"
edited=$(cat "$cron_file")
dpkg_run -i "$(repack "$version+1")"
expect "upgraded to $version+1" test "$(dpkg-query -W -f='${Version}' quellnet)" = "$version+1"
expect "the upgrade to $version+1 keeps the sysop's edit" test "$(cat "$cron_file")" = "$edited"
cp "$work/root$cron_file" "$cron_file" # the edit undone
{ cat "$work/root$cron_file" && echo '# a line more'; } >"$work/changed-cron"
dpkg_run -i "$(repack "$version+2" "$work/changed-cron")"
expect "upgraded to $version+2" test "$(dpkg-query -W -f='${Version}' quellnet)" = "$version+2"
expect "the upgrade to $version+2 brings its changed cron file" cmp "$work/changed-cron" "$cron_file"
expect "no other cron file left beside it after the upgrades" \
    test -z "$(ls -d "$cron_file".* 2>/dev/null)"
# 1.4.0's cron file ran the aging in one long line, which failed when run by hand in a shell. An
# upgrade from a package with that file replaces it where the sysop left it unchanged, and keeps
# it where they edited it: dpkg then asks, or with --force-confold (as an unattended apt runs it)
# keeps it and puts the package's beside it as quellnet.dpkg-dist, which cron does not read.
if git -c safe.directory="$top" -C "$top" show "$release_commit:packaging/deb/cron" \
    >"$work/cron-1.4.0" 2>/dev/null && grep -q -- "-name '????????.\*'" "$work/cron-1.4.0"; then
    dpkg_run -i "$(repack "$version+3" "$work/cron-1.4.0")"
    expect "1.4.0's cron file in place" cmp "$work/cron-1.4.0" "$cron_file"
    dpkg_run -i "$(repack "$version+4" "$work/root$cron_file")"
    expect "the upgrade from 1.4.0's cron file, unchanged: the package's now" \
        cmp "$work/root$cron_file" "$cron_file"
    dpkg_run -i "$(repack "$version+5" "$work/cron-1.4.0")"
    sed -i 's|^\*/10 |*/5 |' "$cron_file"
    edited=$(cat "$cron_file")
    dpkg_run --force-confold -i "$(repack "$version+6" "$work/root$cron_file")"
    expect "the upgrade from 1.4.0's cron file, edited: the sysop's kept" \
        test "$(cat "$cron_file")" = "$edited"
    expect "the upgrade from 1.4.0's cron file, edited: the package's beside it" \
        cmp "$work/root$cron_file" "$cron_file.dpkg-dist"
    rm -f "$cron_file.dpkg-dist"
else
    skip "the upgrade from 1.4.0's cron file: the sources are no git checkout with $release_commit"
fi
expect "the later upgrades keep every flag, the directory and binkd's hold files" \
    test "$(tree "$flags"; stat -c '%a %u:%g' "$flags"; tree "$beside")" = "$held"
dpkg_run --purge quellnet
expect "the purge after the upgrades removes the cron file" test ! -e "$cron_file"
}

run_scenarios "$0" "$@"
[ -z "$cron_checked" ] || cron_results
undo
expect "the sysop's flag directory is back as it was" test "$(tree "$flags")" = "$sysop_flags"
expect "the sysop's cron file is back as it was" test "$(tree "$cron_file")" = "$sysop_cron"
expect "no file of the test is left" test -z "$(ls -d "$spool_root"/quellnet-package-test.* \
    "$spool_root"/quellnet-saved.* "$journal" 2>/dev/null)"
finish
