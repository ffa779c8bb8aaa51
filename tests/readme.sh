#!/usr/bin/env bash
# The documents' examples, taken from the documents themselves and run with the built tool in a
# scratch directory: the README's (the check of the downloads, the tar.gz install and uninstall,
# the usage line, the shell call, the aging cron file, lifting a hold by hand), the binkd guide's (a
# sysop's own hooks file, the look-up of a node's files, lifting by hand), docs/DEVELOPING.md's
# (the install from a build tree, and the packages the scripts install) and the man page's (the
# flag-name recipes, every entry of its mask list); also the man page's lines that repeat the
# README's.
# Usage: readme.sh PATH-TO-QUELLNET BUILD-DIR [DOCUMENT...]
# The documents (by default README*.md, binkd/README*, docs/DEVELOPING*.md and the man
# pages docs/quellnet.1.in and docs/*/quellnet.1.in) are known by their names, so a translation
# such as README.ru.md or binkd/README.ru, which carries the same examples, runs the same
# way; a translation (README.LL.md, README.LL, docs/LL/) may carry only some of them. Each marked
# block must be one that a test runs: here, or in the test named for it below.
# The examples' system paths are replaced with scratch ones before they run: /usr/local, the flag
# directory /var/spool/ftn/quellnet, the outbound /var/spool/ftn/outb, the hook file under
# /usr/share/quellnet/binkd (the checkout's binkd/quellnet.pl, its modules binkd/lib), the rest of
# /usr/share/quellnet (where the tar.gz install puts the aging script) and the build tree
# build/demo; sudo is dropped. The shell examples run under sh, the tool found on PATH as
# quellnet and logger replaced by one that writes to a file.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=examples.sh
. "$here/examples.sh"
# shellcheck source=cron_lib.sh
. "$here/cron_lib.sh"
use_tool "$1"
build=$(cd "$2" && pwd)
shift 2
documents=()
for document in "$@"; do documents+=("$(absolute "$document")"); done
if [ $# = 0 ]; then # every one of the checkout, translations included
    shopt -s nullglob
    documents=("$top"/README*.md "$top"/binkd/README* "$top"/docs/DEVELOPING*.md
        "$top"/docs/quellnet.1.in "$top"/docs/*/quellnet.1.in)
    shopt -u nullglob
fi
hook=$top/binkd/quellnet.pl
shell=$(command -v sh)
enter_work_dir
spool=$work/spool
outbound=$work/outb
share=$work/usr/share/quellnet # the scratch /usr/share/quellnet
mkdir -p bin logbin "$spool" "$outbound"
ln -s "$binary" bin/quellnet
# The system log of the examples: a logger that appends its arguments to a file.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/syslog" >logbin/logger
chmod +x logbin/logger
export PATH=$work/bin:$work/logbin:$PATH

# The examples each kind of document has: those run here, and those another test runs.
declare -A runs_here=(
    [readme]="checksums tar-install tar-uninstall usage shell-call aging lift-by-hand"
    [guide]="sysop-hooks check-hold lift-by-hand"
    [developing]="cmake-install"
    [manual]="shell-name python-name"
)
declare -A runs_elsewhere=( # name -> the test that runs it
    [windows-hold]=e2e_windows.sh [holds-list]=holds.sh [holds-lift]=holds.sh
)
declare -A elsewhere=([readme]="windows-hold holds-list holds-lift" [guide]="" [developing]=""
    [manual]="")

# kind_of DOCUMENT: readme, guide, developing or manual, from its name.
kind_of() {
    case $1 in
    */DEVELOPING*.md) echo developing ;;
    */README*.md) echo readme ;;
    */binkd/README*) echo guide ;;
    */quellnet.1.in | */quellnet.1) echo manual ;;
    *) return 1 ;;
    esac
}

# render PAGE: the man page as text, each line's indentation dropped.
render() {
    groff -man -Tascii -P-c -P-b -P-u -P-o "$1" 2>&1 | sed 's/^ *//'
}

# block NAME: the block marked NAME in $document with the scratch paths in it, in $block; fails
# the case when the document has no such block.
block() {
    block=
    local text
    if ! text=$(example "$1" "$document"); then
        # a translation may leave an example out (tests/translations.sh checks those it has)
        if [ "$partial" = yes ] && ! example_names "$document" | grep -qxF -- "$1"; then
            return 1
        fi
        fail "${document#"$top"/} block $1" "no block marked $1 (or more than one)"
        return 1
    fi
    text=${text//sudo /}
    text=${text//\/usr\/share\/quellnet\/binkd\/quellnet.pl/$hook}
    text=${text//\/usr\/share\/quellnet\/binkd\/lib/$top\/binkd\/lib}
    text=${text//\/usr\/share\/quellnet/$share}
    text=${text//\/usr\/local/$work/prefix}
    text=${text//\/var\/spool\/ftn\/quellnet/$spool}
    text=${text//\/var\/spool\/ftn\/outb/$outbound}
    text=${text//build\/demo/$build}
    block=$text
}

# run_sh SCRIPT [NAME=VALUE...]: runs SCRIPT under sh in the current directory; sets status, out
# (stdout) and err (stderr).
run_sh() {
    local script=$1
    shift
    out=$(env "$@" "$shell" -c "$script" 2>"$work/stderr"; rc=$?; printf x; exit $rc)
    status=$?
    out=${out%x}
    err=$(cat "$work/stderr")
}

# flag_of ADDRESS: the name of the one flag the tool raises for ADDRESS (without extension).
flag_of() {
    rm -rf "$work/own" && mkdir "$work/own"
    "${tool[@]}" "$1" 1 "$work/own" all >/dev/null
    local flags=("$work"/own/*.hat)
    [ ${#flags[@]} = 1 ] && [ -f "${flags[0]}" ] || return 1
    basename "${flags[0]}" .hat
}

# hold_file_of ADDRESS: binkd's hold file of a binkd address under $outbound (default zone 2),
# by binkd's naming: net and node in four hexadecimal digits, a point in eight in the node's .pnt
# directory, another zone's outbound with the zone in three.
hold_file_of() {
    local address=${1%%@*} zone net node point dir=$outbound
    IFS=':/.' read -r zone net node point <<<"$address"
    [[ $address == *.* ]] || point=0
    [ "$zone" = 2 ] || dir=$dir.$(printf '%03x' "$zone")
    if [ "$point" = 0 ]; then
        printf '%s/%04x%04x.hld' "$dir" "$net" "$node"
    else
        printf '%s/%04x%04x.pnt/%08x.hld' "$dir" "$net" "$node" "$point"
    fi
}

# The mailer's address | the tool's form | the report line's address.
calls=(
    "2:5020/123|2:5020/123.0|2:5020/123"
    "2:5020/123.4|2:5020/123.4|2:5020/123.4"
    "2:5020/2@fidonet|2:5020/2.0|2:5020/2"
    "2:5020/2.1@fidonet|2:5020/2.1|2:5020/2.1"
    "2:5020/2.0@fidonet|2:5020/2.0|2:5020/2"
    "1:2/3.10@othernet.ftn|1:2/3.10|1:2/3.10"
)

# ---- the README ----

# The usage line, in a directory of its own: it makes the flag directory it names.
readme_usage() {
    block usage || return
    rm -rf "$work/try" && mkdir "$work/try" && cd "$work/try" || return
    run_sh "$block"
    check_line "$name: usage example" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
    expect "$name: usage example raises its flag" test -f "$work/try/flags/c9e96c03.hat"
    cd "$work" || exit 1
}

# The shell call, with addresses as mailers give them: the flag of the address in the tool's
# form, the report line in the system log, and the tool's status passed on; a failure said.
readme_shell_call() {
    block shell-call || return
    local call=$block row mailer form shown want
    for row in "${calls[@]}"; do
        IFS='|' read -r mailer form shown <<<"$row"
        rm -f "$spool"/* "$work/syslog"
        run_sh "$call" ADDRESS="$mailer"
        check "$name: shell call for $mailer" 0 "held $form"$'\n'
        expect "$name: shell call for $mailer logs the report line, tagged" grep -qx -- \
            "-t quellnet [0-9/]* [0-9:]* QUELLNET: trafic for $shown hold (HAT) for one hour." \
            "$work/syslog"
        want=$(flag_of "$form")
        expect "$name: shell call for $mailer raises the flag of $form, only" \
            test "$(ls "$spool")" = "$want.hat"
    done
    rm -f "$spool"/* "$work/syslog"
    run_sh "$call" ADDRESS=2:5020/999@fidonet
    expect "$name: shell call for an excluded node: status 1, silent, nothing logged" \
        test "$status" = 1 -a -z "$out$err" -a ! -e "$work/syslog" -a -z "$(ls "$spool")"
    run_sh "${call//$spool/$work/missing}" ADDRESS=2:5020/2@fidonet
    expect "$name: shell call without its flag directory: status 77, says why, logs it" \
        test "$status" = 77 -a -z "$out" -a "${err%%: *}" = "no flag for 2:5020/2.0" \
        -a "${err#*: }" = "$(sed 's/^-t quellnet //' "$work/syslog")"
    expect "$name: shell call without its flag directory logs the failure line" grep -q \
        "QUELLNET: Can't create flag for 2:5020/2 (no such file or directory)." "$work/syslog"
    run_sh "$call" ADDRESS=2:5020/2@fidonet PATH="$work/logbin"
    expect "$name: shell call where quellnet can't run fails and says so" \
        test "$status" = 127 -a -z "$out" \
        -a "${err##*$'\n'}" = "quellnet failed for 2:5020/2.0 (status 127)"
    rm -f "$spool"/* "$work/syslog"
}

# The aging: the file the .deb ships as /etc/cron.d/quellnet, one job every ten minutes, run as
# cron runs it (as root, who hands the work to the directory's owner): it removes the flags of
# every extension older than an hour or dated more than a minute ahead, and nothing else, in a
# directory of another user's; it does nothing, says nothing and ends well where the directory
# is missing, root's, or a link.
readme_aging() {
    block aging || return
    expect "$name: aging is the cron file of the package" \
        test "$(example aging "$document")" = "$(cat "$top/packaging/deb/cron")"
    local job m h dom mon dow user command
    job=$(cron_jobs - <<<"$block")
    # The aging script of the sources, where the .deb installs it.
    job=${job//$share\/quellnet-age/$top/packaging/deb/quellnet-age}
    read -r m h dom mon dow user command <<<"$job"
    expect "$name: aging is one job" test "$(grep -c . <<<"$job")" = 1
    expect "$name: aging every ten minutes" test "$m $h $dom $mon $dow" = "*/10 * * * *"
    expect "$name: aging is root's job, in /etc/cron.d form" test "$user" = root
    if [ "$(id -u)" != 0 ]; then
        skip "$name: aging run: needs root, as whom cron runs it"
        return
    fi
    # Directories the owner's find can reach, whatever the work directory's mode.
    local aging kind dir
    aging=$(mktemp -d)
    chmod 0755 "$aging"
    mkdir -m 0750 "$aging/flags" "$aging/root" "$aging/target"
    chown 65534:65534 "$aging/flags" "$aging/target"
    ln -s "$aging/target" "$aging/link"
    chown -h 65534:65534 "$aging/link"
    for kind in flags missing root link; do
        dir=$aging/$kind
        [ "$kind" = link ] && dir=$aging/target
        [ "$kind" = missing ] || age_fixture "$dir"
        cron_job "${job//$spool/$aging/$kind}"
        expect "$name: aging in a directory $kind: ends well, says nothing ($status: $out)" \
            test "$status" = 0 -a -z "$out"
        case $kind in
        flags) aged "$name: aging" "$dir" ;;
        root | link) untouched "$name: aging in a directory $kind" "$dir" ;;
        esac
    done
    rm -rf "$aging"
}

# Lifting by hand removes the flag the tool raised for binkd's 2:5020/2@fidonet and binkd's hold
# file of that node, and no other node's.
readme_lift_by_hand() {
    block lift-by-hand || return
    local flag other
    flag=$spool/$(flag_of 2:5020/2.0).hat other=$spool/$(flag_of 2:5020/3.0).hat
    "${tool[@]}" 2:5020/2.0 1 "$spool" all >/dev/null
    "${tool[@]}" 2:5020/3.0 1 "$spool" all >/dev/null
    printf 1797932733 >"$(hold_file_of 2:5020/2@fidonet)"
    printf 1797932733 >"$(hold_file_of 2:5020/3@fidonet)"
    run_sh "$block"
    expect "$name: lifting by hand runs" test "$status" = 0 -a -z "$out$err"
    expect "$name: lifting by hand removes 2:5020/2's flag and hold file" \
        test ! -e "$flag" -a ! -e "$(hold_file_of 2:5020/2@fidonet)"
    expect "$name: lifting by hand leaves 2:5020/3's" \
        test -e "$other" -a -e "$(hold_file_of 2:5020/3@fidonet)"
    rm -rf "${spool:?}"/* "${outbound:?}"/*
}

# The man page shows the README's cron line, and its turn of a mailer's address into the tool's.
readme_repeated_in_manual() {
    local page line code
    page=$(render "$build/quellnet.1")
    if example aging "$document" >/dev/null; then
        expect "$name: man page has the README's cron line" \
            grep -qxF -- "$(example aging "$document" | grep -v '^#')" <<<"$page"
    fi
    if example shell-call "$document" >/dev/null; then
        for line in 1 2; do
            code=$(example shell-call "$document" | sed -n "${line}p" | sed 's/ *#.*//')
            expect "$name: man page has the README's \"$code\"" grep -qxF -- "$code" <<<"$page"
        done
    fi
}

# The check of the downloads, the tar.gz install and uninstall, from the build's own archive.
readme_tarball() {
    # shellcheck source=../cmake/package.env.in
    . "$build/package.env"
    if [ "$static" != ON ]; then
        skip "$name: tar.gz install: release archives are made of a static build"
        return
    fi
    block tar-install || return
    local install=${block//linux-x86_64/linux-$archive_arch} uninstall file round
    [ -d "$work/out" ] || make_packages "$build"
    # The check of the downloads, with SHA256SUMS made as scripts/package.sh makes it, over more
    # artifacts than were downloaded; then with one of them spoilt.
    if block checksums; then
        rm -f "$work/out/SHA256SUMS"
        (cd "$work/out" && sha256sum -- * >SHA256SUMS &&
            echo "$(printf '0%.0s' {1..64})  quellnet-$version-windows-x86.zip" >>SHA256SUMS)
        out=$(cd "$work/out" && "$shell" -c "$block" 2>&1)
        expect "$name: checksums of the downloads pass" test $? = 0 -a -n "$out"
        cp "$work/out/quellnet_${version}_$deb_arch.deb" "$work/saved.deb"
        printf x >>"$work/out/quellnet_${version}_$deb_arch.deb"
        out=$(cd "$work/out" && "$shell" -c "$block" 2>&1)
        expect "$name: checksums catch a spoilt download" test $? != 0
        mv "$work/saved.deb" "$work/out/quellnet_${version}_$deb_arch.deb"
    fi
    block tar-uninstall && uninstall=$block || uninstall=
    # Each file of the archive but the texts beside the tool is one the install copies.
    while IFS= read -r file; do
        file=${file#*/}
        case $file in '' | */ | README.md | README.ru.md | LICENSE | CHANGELOG.md) continue ;; esac
        expect "$name: tar.gz install copies $file" grep -qF " $file " <<<"$install"
    done < <(tar -tzf "$work/out/quellnet-$version-linux-$archive_arch.tar.gz")
    # Into a prefix as a stock system has it; then with a manual page of another program there.
    for round in pristine shared; do
        rm -rf "$work/prefix" "$share" "$work/out/quellnet-$version-linux-$archive_arch"
        mkdir -p "$work/prefix/bin" "$work/prefix/share/man"
        if [ $round = shared ]; then
            mkdir "$work/prefix/share/man/man1" && : >"$work/prefix/share/man/man1/other.1"
        fi
        local before
        before=$(cd "$work/prefix" && find . | sort)
        out=$(cd "$work/out" && "$shell" -c "$install" 2>&1)
        expect "$name: tar.gz install runs ($round)" test $? = 0 -a -z "$out"
        out=$("$work/prefix/bin/quellnet" 2:5020/123.0 1 "$spool" all)
        expect "$name: installed tool raises a flag" test $? = 0 -a -f "$spool/c9e96c03.hat"
        for file in bin/quellnet bin/quellnet-holds; do
            expect "$name: installed $file is executable by all" \
                test "$(stat -c %a "$work/prefix/$file")" = 755
        done
        expect "$name: installed quellnet-holds" cmp "$top/binkd/quellnet-holds" \
            "$work/prefix/bin/quellnet-holds"
        for file in quellnet.1 quellnet-holds.1; do
            expect "$name: installed man page $file" cmp "$build/$file" \
                "$work/prefix/share/man/man1/$file"
        done
        expect "$name: installed hook file" cmp "$hook" \
            "$work/prefix/share/quellnet/binkd/quellnet.pl"
        expect "$name: installed hook modules" diff -r "$top/binkd/lib" \
            "$work/prefix/share/quellnet/binkd/lib"
        expect "$name: installed binkd guide" cmp "$top/binkd/README" \
            "$work/prefix/share/quellnet/binkd/README"
        expect "$name: installed aging script, where the cron file runs it, executable by all" \
            test "$(stat -c %a "$share/quellnet-age" 2>/dev/null)" = 755
        expect "$name: installed aging script" cmp "$top/packaging/deb/quellnet-age" \
            "$share/quellnet-age"
        rm -f "$spool"/*
        [ -n "$uninstall" ] || continue
        out=$(cd "$work" && "$shell" -c "$uninstall" 2>&1)
        expect "$name: tar.gz uninstall runs ($round)" test $? = 0 -a -z "$out"
        expect "$name: tar.gz uninstall leaves the prefix as it was ($round)" \
            test "$(cd "$work/prefix" && find . | sort)" = "$before"
        expect "$name: tar.gz uninstall removes the aging script and its directory ($round)" \
            test ! -e "$share"
    done
    rm -rf "$work/prefix" "$share" "$work/out/quellnet-$version-linux-$archive_arch"
}

# ---- the binkd guide ----

# A sysop's own hooks file, loaded as binkd loads one, with binkd's variables: no call skipped
# before a failure; a refused call raises the hold; the next call is skipped and binkd's hold file
# written.
guide_sysop_hooks() {
    block sysop-hooks || return
    printf '%s\n' "$block" >"$work/hooks.pl"
    local flag held
    flag=$spool/$(flag_of 2:5020/2.0).hat held=$(hold_file_of 2:5020/2@fidonet)
    out=$(HOOKS=$work/hooks.pl FLAGS=$spool TOOL=$binary SPOOL=$work perl -w -e '
        package main;
        our (%config, %domain, $addr, $where, $error, $call, $rc, @he, $BAD_CALL);
        sub Log { print "log $_[0] $_[1]\n"; return; }
        %config = (quellnet_flags => $ENV{FLAGS}, quellnet_tool => $ENV{TOOL});
        %domain = (fidonet => {path => $ENV{SPOOL}, dir => "outb", defzone => 2});
        do $ENV{HOOKS} or die "cannot load the hooks file: $@ $!\n";
        on_start();
        $addr = "2:5020/2\@fidonet";
        print "on_call ", on_call(), "\n";
        ($BAD_CALL, $where, $error) = (1, 1, "Connection refused");
        on_error();
        print "on_call ", on_call(), "\n";
    ' 2>&1)
    expect "$name: the hooks file raises the hold of a refused call" test -f "$flag"
    expect "$name: the hooks file calls before a failure, and skips the call after it" \
        test "$(grep '^on_call' <<<"$out" | tr '\n' ' ')" = "on_call 1 on_call 0 "
    expect "$name: the hooks file has binkd's hold file written" \
        test -f "$held" -a "$(cat "$held" 2>/dev/null)" = "$(($(stat -c %Y "$flag") + 3600))"
    expect "$name: the hooks file runs without a Perl warning or error" \
        test -z "$(grep -v -e '^log ' -e '^on_call ' <<<"$out")"
    rm -rf "${spool:?}"/* "${outbound:?}"/*
}

# The look-up of a node's flag and hold file, under perl -w, for a node, a point and a node of
# another zone.
guide_check_hold() {
    block check-hold || return
    local node form script
    for node in 2:5020/2@fidonet 2:5020/2.1@fidonet 1:2/3@fidonet 2:5020/123.4@fidonet; do
        form=${node%@*}
        [[ $form == *.* ]] || form=$form.0
        script=${block//2:5020\/2@fidonet/$node}
        run_sh "$script" PERL5OPT=-w
        check "$name: look-up of $node's files" 0 \
            "$spool/$(flag_of "$form").hat"$'\n'"$(hold_file_of "$node")"$'\n'
        expect "$name: look-up of $node: no warning" test -z "$err"
    done
}

# ---- docs/DEVELOPING.md ----

# The install from a build tree puts what the paragraph after it names, and nothing else.
developing_cmake_install() {
    block cmake-install || return
    local file named
    rm -rf "$work/prefix"
    run_sh "$block"
    expect "$name: the install from a build tree runs" test "$status" = 0 -a -z "$err"
    named=$(sed -n '/<!-- example: cmake-install -->/,/^## /p' "$document")
    while IFS= read -r file; do
        expect "$name: $file, which the build tree installs, is named" \
            grep -qF -- "\`$file\`" <<<"$named"
    done < <(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)
    expect "$name: the install from a build tree has the tool" cmp "$build/quellnet" \
        "$work/prefix/bin/quellnet"
    expect "$name: the install from a build tree has the binkd guide" \
        cmp "$top/binkd/README" "$work/prefix/share/doc/quellnet/README.binkd"
    rm -rf "$work/prefix"
}

# "Testing" names every Debian package that the scripts install.
developing_packages() {
    local testing package
    testing=$(sed -n '/^## Testing$/,/^## /p' "$document")
    expect "$name: has a section Testing" test -n "$testing"
    for package in $(cat "$top"/scripts/{demo,test,fuzz,package}.sh |
        sed -e ':a' -e '/\\$/N; s/\\\n//; ta' | sed -n 's/^ *need_packages //p' | tr ' ' '\n' |
        grep -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?$' | sort -u); do
        expect "$name: \"Testing\" names $package" \
            grep -qF -e "\`$package\`" -e "\`${package%%:*}\`" <<<"$testing"
    done
}

# ---- the man page ----

# Its examples as the page shows them: each line of a marked block is a line of the rendered page.
manual_rendered() {
    local page example_name line
    page=$(render "$document")
    for example_name in $runs_here_now; do
        while IFS= read -r line; do
            [ -n "$line" ] || continue
            expect "$name: $example_name's line \"$line\" is on the rendered page" \
                grep -qxF -- "${line#"${line%%[! ]*}"}" <<<"$page"
        done < <(example "$example_name" "$document")
    done
}

# The Python recipe names the flag of every address the tool selects as the tool does.
manual_python_name() {
    local given=(2:5020/123.0 2:5020/123.4 2:5020/123.05 2:5020/10.0 2:5020/2.1@fidonet
        2:5020/2.0@fidonet 1:2/3.10 21:1/100.0 2:5020/0.0) address want got
    if ! command -v python3 >/dev/null; then
        skip "$name: Python recipe: no python3"
        return
    fi
    block python-name || return
    for address in "${given[@]}"; do
        want=$(flag_of "$address")
        got=$(python3 -c "$block"$'\nimport sys\nprint(flag_name(sys.argv[1]))' "$address" 2>&1)
        expect "$name: Python recipe names the flag of $address ($want, got $got)" \
            test -n "$want" -a "$got" = "$want"
    done
}

# The shell look-up finds the flag the tool raised for an address, while it is younger than an
# hour.
manual_shell_name() {
    block shell-name || return
    local row mailer form shown flag
    for row in "${calls[@]}"; do
        IFS='|' read -r mailer form shown <<<"$row"
        rm -f "$spool"/*
        "${tool[@]}" "$form" 1 "$spool" all >/dev/null
        flag=$spool/$(flag_of "$form").hat
        run_sh "$block" addr="$form"
        check "$name: shell look-up for $form finds the flag" 0 "$form is held"$'\n'
        touch -d '61 minutes ago' "$flag"
        run_sh "$block" addr="$form"
        expect "$name: shell look-up for $form: an hour-old flag holds nothing" \
            test "$status" != 0 -a -z "$out"
        rm -f "$flag"
        run_sh "$block" addr="$form"
        expect "$name: shell look-up for $form: no flag, no hold" test "$status" != 0 -a -z "$out"
    done
}

# The mask list. Each entry's pattern, by the matching rules the page gives, picks the same
# addresses as the tool given the entry's mask (an exclusion after "all"), and the entry selects
# what it says.
# pattern_matches PATTERN ADDRESS: "?" is one character; "*" before a character the shortest run
# up to it, possibly empty; "*" at the end the rest, at least one character; "*?" is "?".
pattern_matches() {
    local p=$1 a=$2 c next
    while [ -n "$p" ]; do
        c=${p:0:1}
        p=${p:1}
        if [ "$c" = '*' ]; then
            next=${p:0:1}
            case $next in
            '') [ -n "$a" ]; return ;;
            '?' | '*') ;;
            *) case $a in *"$next"*) a=$next${a#*"$next"} ;; *) return 1 ;; esac ;;
            esac
        elif [ -n "$a" ] && { [ "$c" = '?' ] || [ "$c" = "${a:0:1}" ]; }; then
            a=${a:1}
        else
            return 1
        fi
    done
    [ -z "$a" ]
}
# selects MASK ADDRESS: the tool selects ADDRESS with MASK (after "all" for an exclusion).
selects() {
    rm -f "$spool"/*
    if [ "${1:0:1}" = '!' ]; then set -- all "$1" "$2"; else set -- "$1" "$2"; fi
    "${tool[@]}" "${@: -1}" 1 "$spool" "${@:1:$#-1}" >/dev/null
}
declare -A rows=( # mask -> addresses it selects (an exclusion: excludes) | addresses it does not
    ["2:5020/123.4"]="2:5020/123.4|2:5020/123.0 2:5020/123.44 2:5021/123.4"
    ["2:5020/123"]="2:5020/123.0 2:5020/123.4 2:5020/123.44|2:5020/123 2:5020/1234.0 2:5020/12.0"
    ["2:5020/12*"]="2:5020/12.0 2:5020/120.1 2:5020/1234.0 2:5020/123.4|2:5020/1.0 2:5020/212.0 2:5021/12.0"
    ["2:5020/*"]="2:5020/123.4 2:5020/1.0 2:5020/999.0|2:5021/123.0 2:50200/1.0 1:5020/123.0 2:5020/123"
    ["2:5020/."]="2:5020/123.4 2:5020/1.0 2:5020/999.0|2:5021/123.0 2:50200/1.0 1:5020/123.0 2:5020/123"
    ["2:5020/"]="2:5020/.0|2:5020/123.0 2:5020/1.0 2:5020/123"
    ["*0/123"]="2:50/123.0 2:70/123.0|2:5020/123.0 2:500/123.0"
    ["2:*"]="2:5020/123.4 2:1/5020.0|1:5020/123.0 3:5020/123.5"
    ["5020/123"]="2:5020/123.0 1:5020/123.0 3:5020/123.5|2:5021/123.0 2:5020/1234.0"
    ["123"]="2:5020/123.4 2:5021/123.0 1:5020/123.0|2:5020/1234.0 2:5020/12.0"
    [".5"]="3:5020/123.5 2:5020/5.5 1:1/1.5|2:5020/123.4 2:5020/123.0"
    ["2:5020"]="2:1/5020.0|2:5020/123.0 1:1/5020.0"
    ["all"]="2:5020/123.4 1:1/1.5 2:5020/.0|2:5020/123"
    ["!2:5020/123"]="2:5020/123.0 2:5020/123.4|2:5020/1234.0 2:5021/123.0"
)
probes=(2:5020/123.4 2:5020/123.0 2:5020/123.44 2:5020/123 2:5020/12.0 2:5020/120.1 2:5020/1234.0
    2:5020/1.0 2:5020/212.0 2:5020/999.0 2:5020/.0 2:5021/123.0 1:5020/123.0 3:5020/123.5
    2:1/5020.0 1:1/5020.0 2:50/123.0 2:70/123.0 2:500/123.0 2:50200/1.0 2:5020/5.5 1:1/1.5)
manual_masks() {
    # Each entry: ".TP", ".B MASK", a ".br" or none, then "PATTERN, what it selects".
    local entries line mask pattern yes no address tool_says by_pattern said want
    entries=$(awk '
        $0 == ".br" { next }
        prev2 == ".TP" && prev1 ~ /^\.B / && $1 ~ /^!?[^ ,]*:[^ ,]*\/[^ ,]*\.[^ ,]*,$/ {
            mask = substr(prev1, 4); pattern = $1; sub(/,$/, "", pattern)
            gsub(/\\-/, "-", mask); print mask " " pattern
        }
        { prev2 = prev1; prev1 = $0 }' "$document")
    expect "$name: has the mask list" test -n "$entries"
    declare -A seen=()
    while read -r mask pattern; do
        [ -n "$mask" ] || continue
        seen[$mask]=1
        if [ -z "${rows[$mask]+set}" ]; then
            fail "$name: mask list entry $mask" "the test has no addresses for it"
            continue
        fi
        IFS='|' read -r yes no <<<"${rows[$mask]}"
        for address in "${probes[@]}" $yes $no; do
            selects "$mask" "$address" && tool_says=$? || tool_says=$?
            if [ "${mask:0:1}" = '!' ]; then # after "all", whose pattern is *:*/*.*
                pattern_matches '*:*/*.*' "$address" && ! pattern_matches "${pattern:1}" "$address" &&
                    by_pattern=0 || by_pattern=1
            else
                pattern_matches "$pattern" "$address" && by_pattern=0 || by_pattern=1
            fi
            expect "$name: mask $mask: pattern $pattern and the tool agree on $address" \
                test "$tool_says" = "$by_pattern"
        done
        for address in $yes; do
            selects "$mask" "$address" && said=0 || said=$?
            [ "${mask:0:1}" = '!' ] && want=1 || want=0
            expect "$name: mask $mask: takes in $address" test "$said" = "$want"
        done
        for address in $no; do
            selects "$mask" "$address" && said=0 || said=$?
            [ "${mask:0:1}" = '!' ] && want=0 || want=1
            expect "$name: mask $mask: leaves $address" test "$said" = "$want"
        done
    done <<<"$entries"
    for mask in "${!rows[@]}"; do
        expect "$name: the mask list has $mask" test -n "${seen[$mask]+set}"
    done
    rm -f "$spool"/*
}

# ---- every document ----

# in_list WORD LIST: WORD is one of the blank-separated words of LIST.
in_list() { [[ " $2 " == *" $1 "* ]]; }
# has_block NAME DOCUMENT: the document has one block marked NAME.
has_block() { example "$1" "$2" >/dev/null; }

for document in "${documents[@]}"; do
    name=${document#"$top"/}
    if ! kind=$(kind_of "$document"); then
        fail "$name" "not a document this test knows" \
            "(README*.md, binkd/README*, DEVELOPING*.md, quellnet.1.in)"
        continue
    fi
    if [ ! -f "$document" ]; then
        fail "$name" "no such document"
        continue
    fi
    runs_here_now=${runs_here[$kind]}
    case $name in
    *.[a-z][a-z].md | */binkd/README.[a-z][a-z] | docs/[a-z][a-z]/*) partial=yes ;; # a translation
    *) partial=no ;;
    esac
    # Every marked block is one that a test runs, and each of those is there, once.
    for example_name in $(example_names "$document"); do
        expect "$name: block $example_name is one a test runs" \
            in_list "$example_name" "$runs_here_now ${elsewhere[$kind]}"
    done
    for example_name in ${elsewhere[$kind]}; do
        if [ "$partial" = yes ] && ! example_names "$document" | grep -qxF -- "$example_name"; then
            continue
        fi
        expect "$name: has one block $example_name (run by ${runs_elsewhere[$example_name]})" \
            has_block "$example_name" "$document"
    done
    case $kind in
    readme)
        readme_usage
        readme_shell_call
        readme_aging
        readme_lift_by_hand
        readme_repeated_in_manual
        readme_tarball
        ;;
    guide)
        guide_sysop_hooks
        guide_check_hold
        readme_lift_by_hand
        ;;
    developing)
        developing_cmake_install
        developing_packages
        ;;
    manual)
        manual_rendered
        manual_python_name
        manual_shell_name
        manual_masks
        ;;
    esac
done
finish
