#!/usr/bin/env bash
# The README's Linux examples, taken from README.md itself and run with the built tool in a
# scratch directory: the usage line, the naming recipes, the shell call, the aging line, the check
# of the downloads, the tar.gz install and uninstall, the hold check and every row of the mask
# table; also the packages "Try it" names, and the man page's lines that repeat the README's.
# Usage: readme.sh PATH-TO-QUELLNET BUILD-DIR
# The examples' system paths are replaced with scratch ones before they run: /usr/local, the flag
# directory /var/spool/ftn/quellnet, the log /var/log/quellnet.log and the hook file under
# /usr/share/quellnet/binkd (the checkout's contrib/binkd/quellnet.pl); sudo is dropped. The
# shell examples run under sh, the tool found on PATH as quellnet.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/examples.sh"
use_tool "$1"
build=$(cd "$2" && pwd)
hook=$here/../contrib/binkd/quellnet.pl
enter_work_dir
spool=$work/spool
mkdir -p bin "$spool"
ln -s "$binary" bin/quellnet
export PATH=$work/bin:$PATH

# Every marked block is one that a test runs: these, the Windows batch file (e2e_windows.sh).
known="checksums tar-install tar-uninstall usage python-name shell-call shell-name aging check-hold windows-hold"
for name in $(example_names); do
    expect "README block $name is one a test runs" grep -qw -- "$name" <<<"$known"
done

# "Try it" names every Debian package that the scripts install.
try=$(sed -n '/^## Try it$/,/^## D/p' "$readme")
for package in $(cat "$here"/../scripts/{demo,test,fuzz}.sh | sed -e ':a' -e '/\\$/N; s/\\\n//; ta' |
    sed -n 's/^ *need_packages //p' | tr ' ' '\n' | grep -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?$' |
    sort -u); do
    expect "\"Try it\" names $package" grep -qF -e "\`$package\`" -e "\`${package%%:*}\`" <<<"$try"
done

# block NAME: the marked block with the scratch paths in it, in $block; fails the case when the
# README has no such block.
block() {
    block=
    local text
    if ! text=$(example "$1"); then
        fail "README block $1" "no block marked <!-- example: $1 --> (or more than one)"
        return 1
    fi
    text=${text//sudo /}
    text=${text//\/usr\/share\/quellnet\/binkd\/quellnet.pl/$hook}
    text=${text//\/usr\/local/$work/prefix}
    text=${text//\/var\/spool\/ftn\/quellnet/$spool}
    text=${text//\/var\/log\/quellnet.log/$work/quellnet.log}
    block=$text
}

# run_sh SCRIPT [NAME=VALUE...]: runs SCRIPT under sh in the work directory; sets status, out
# (stdout) and err (stderr).
run_sh() {
    local script=$1
    shift
    out=$(env "$@" sh -c "$script" 2>"$work/stderr"; rc=$?; printf x; exit $rc)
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

# The usage line raises the flag of 2:5020/123.0.
if block usage; then
    run_sh "$block"
    check_line "usage example" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
    expect "usage example raises c9e96c03.hat" test -f "$spool/c9e96c03.hat"
    rm -f "$spool"/*
fi

# The Python recipe names the flag of every address the tool selects as the tool does.
given=(2:5020/123.0 2:5020/123.4 2:5020/123.05 2:5020/10.0 2:5020/2.1@fidonet 2:5020/2.0@fidonet
    1:2/3.10 21:1/100.0 2:5020/0.0)
if ! command -v python3 >/dev/null; then
    skip "Python recipe: no python3"
elif block python-name; then
    for address in "${given[@]}"; do
        want=$(flag_of "$address")
        got=$(python3 -c "$block"$'\nimport sys\nprint(flag_name(sys.argv[1]))' "$address" 2>&1)
        expect "Python recipe names the flag of $address ($want, got $got)" \
            test -n "$want" -a "$got" = "$want"
    done
fi

# The shell call and the shell look-up, with addresses as mailers give them: the call raises the
# flag of the address in the tool's form, the look-up finds that very flag.
calls=( # the mailer's address | the tool's form | the report line's address
    "2:5020/123|2:5020/123.0|2:5020/123"
    "2:5020/123.4|2:5020/123.4|2:5020/123.4"
    "2:5020/2@fidonet|2:5020/2.0|2:5020/2"
    "2:5020/2.1@fidonet|2:5020/2.1|2:5020/2.1"
    "2:5020/2.0@fidonet|2:5020/2.0|2:5020/2"
    "1:2/3.10@othernet.ftn|1:2/3.10|1:2/3.10"
)
if block shell-call; then
    call=$block
    block shell-name && lookup=$block || lookup=
    for row in "${calls[@]}"; do
        IFS='|' read -r mailer form shown <<<"$row"
        rm -f "$spool"/* "$work/quellnet.log"
        run_sh "$call" ADDRESS="$mailer"
        check "shell call for $mailer" 0 "held $form"$'\n'
        expect "shell call for $mailer logs the report line" grep -qx \
            "[0-9/]* [0-9:]* QUELLNET: trafic for $shown hold (HAT) for one hour." "$work/quellnet.log"
        want=$(flag_of "$form")
        expect "shell call for $mailer raises the flag of $form, only" \
            test "$(ls "$spool")" = "$want.hat"
        if [ -n "$lookup" ]; then
            run_sh "$lookup" ADDRESS="$mailer"
            check "shell look-up for $mailer finds the flag" 0 "$form is held"$'\n'
            rm -f "$spool"/*
            run_sh "$lookup" ADDRESS="$mailer"
            expect "shell look-up for $mailer: no flag, no hold" test "$status" != 0 -a -z "$out"
        fi
    done
    rm -f "$spool"/*
    run_sh "$call" ADDRESS=2:5020/999@fidonet
    check "shell call for an excluded node" 0 ""
    expect "no flag for an excluded node" test -z "$(ls "$spool")"
    run_sh "${call//$spool/$work/missing}" ADDRESS=2:5020/2@fidonet
    expect "shell call without its flag directory says so" \
        test "$status" = 0 -a -z "$out" -a "$err" = "no flag for 2:5020/2.0"
fi

# The cron line: a /etc/cron.d entry with its user, whose command removes the flags of every
# extension older than an hour or dated more than a minute ahead, and nothing else.
if block aging; then
    entry=$(grep -v '^#' <<<"$block")
    read -r m h dom mon dow user command <<<"$entry"
    expect "aging is one cron line" test "$(grep -c . <<<"$entry")" = 1
    expect "aging runs as ftn, in /etc/cron.d form" test "$user" = ftn
    expect "aging every ten minutes" test "$m $h $dom $mon $dow" = "*/10 * * * *"
    expect "aging command has no %, which cron would make a line break" test "${command//%/}" = "$command"
    ages=( # file | its time | kept
        "a1b2c3d4.hat|2 hours ago|no" "a1b2c3d5.hld|61 minutes ago|no"
        "0b42e46c.hat|50 minutes ago|yes" "c9e96c03.hld|now|yes"
        "00321c45.hat|20 seconds|yes" "00321c46.hld|3 minutes|no" "00321c47.hat|30 days|no"
        "notes.txt|2 hours ago|yes" "README|2 hours ago|yes"
    )
    for row in "${ages[@]}"; do
        IFS='|' read -r file when kept <<<"$row"
        touch -d "$when" "$spool/$file"
    done
    run_sh "$command"
    expect "aging command runs" test "$status" = 0 -a -z "$out$err"
    for row in "${ages[@]}"; do
        IFS='|' read -r file when kept <<<"$row"
        if [ -e "$spool/$file" ]; then is=yes; else is=no; fi
        expect "aging: $file dated $when kept: $kept" test "$is" = "$kept"
    done
    rm -f "$spool"/*
fi

# The man page shows the same cron line, and the same turn of a mailer's address into the tool's.
page=$(groff -man -Tascii -P-c -P-b -P-u -P-o "$build/quellnet.1" 2>&1 | sed 's/^ *//')
if example aging >/dev/null; then
    expect "man page has the README's cron line" grep -qxF -- "$(example aging | grep -v '^#')" <<<"$page"
fi
if example shell-call >/dev/null; then
    for line in 1 2; do
        code=$(example shell-call | sed -n "${line}p" | sed 's/ *#.*//')
        expect "man page has the README's \"$code\"" grep -qxF -- "$code" <<<"$page"
    done
fi

# The tar.gz install and uninstall, into a scratch prefix, from the build's own archive.
. "$build/package.env"
if [ "$static" != ON ]; then
    skip "tar.gz install: release archives are made of a static build"
elif block tar-install; then
    install=${block//linux-x86_64/linux-$archive_arch}
    make_packages "$build"
    # The check of the downloads, with SHA256SUMS made as scripts/package.sh makes it, over more
    # artifacts than were downloaded; then with one of them spoilt.
    if block checksums; then
        (cd "$work/out" && sha256sum -- * >SHA256SUMS &&
            echo "$(printf '0%.0s' {1..64})  quellnet-$version-windows-x86.zip" >>SHA256SUMS)
        out=$(cd "$work/out" && sh -c "$block" 2>&1)
        expect "checksums of the downloads pass" test $? = 0 -a -n "$out"
        printf x >>"$work/out/quellnet_${version}_$deb_arch.deb"
        out=$(cd "$work/out" && sh -c "$block" 2>&1)
        expect "checksums catch a spoilt download" test $? != 0
        rm "$work/out/quellnet_${version}_$deb_arch.deb"
    fi
    out=$(cd "$work/out" && sh -c "$install" 2>&1)
    expect "tar.gz install runs" test $? = 0 -a -z "$out"
    out=$("$work/prefix/bin/quellnet" 2:5020/123.0 1 "$spool" all)
    expect "installed tool raises a flag" test $? = 0 -a -f "$spool/c9e96c03.hat"
    expect "installed tool is executable by all" test "$(stat -c %a "$work/prefix/bin/quellnet")" = 755
    expect "installed man page" cmp "$build/quellnet.1" "$work/prefix/share/man/man1/quellnet.1"
    expect "installed hook file" cmp "$hook" "$work/prefix/share/quellnet/binkd/quellnet.pl"
    if block tar-uninstall; then
        out=$(sh -c "$block" 2>&1)
        expect "tar.gz uninstall runs" test $? = 0 -a -z "$out"
        expect "tar.gz uninstall leaves no file" test -z "$(find "$work/prefix" ! -type d)"
        expect "tar.gz uninstall removes share/quellnet" test ! -e "$work/prefix/share/quellnet"
    fi
    rm -f "$spool"/*
fi

# The hold check by hand, under perl -w, on a flag raised for binkd's form of a node.
if block check-hold; then
    "${tool[@]}" 2:5020/2.0 1 "$spool" all >/dev/null
    run_sh "$block" PERL5OPT=-w
    path=${out%%$'\n'*}
    expect "check-hold runs without a warning" test "$status" = 0 -a -z "$err"
    expect "check-hold prints the flag's path ($path)" test "$path" = "$spool/00321c45.hat"
    expect "check-hold lists that flag" test "$(sed -n 2p <<<"$out" | awk '{print $NF}')" = "$path"
    rm -f "$spool"/*
fi

# The mask table. Each row's pattern, by the matching rules the README gives, picks the same
# addresses as the tool given the row's mask (an exclusion after "all"), and the row selects what
# it says.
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
table=$(sed -n '/^| mask | pattern | selects |$/,/^$/p' "$readme" | sed '1,2d;/^$/d')
expect "README has the mask table" test -n "$table"
declare -A seen=()
row_form='^\| `([^`]*)` \| `([^`]*)` \| [^|]+\|$'
while IFS= read -r line; do
    if ! [[ $line =~ $row_form ]]; then
        fail "mask table row" "$line"
        continue
    fi
    mask=${BASH_REMATCH[1]} pattern=${BASH_REMATCH[2]}
    seen[$mask]=1
    if [ -z "${rows[$mask]+set}" ]; then
        fail "mask table row $mask" "the test has no addresses for it"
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
        expect "mask $mask: pattern $pattern and the tool agree on $address" \
            test "$tool_says" = "$by_pattern"
    done
    for address in $yes; do
        selects "$mask" "$address" && said=0 || said=$?
        [ "${mask:0:1}" = '!' ] && want=1 || want=0
        expect "mask $mask: takes in $address" test "$said" = "$want"
    done
    for address in $no; do
        selects "$mask" "$address" && said=0 || said=$?
        [ "${mask:0:1}" = '!' ] && want=0 || want=1
        expect "mask $mask: leaves $address" test "$said" = "$want"
    done
done <<<"$table"
for mask in "${!rows[@]}"; do
    expect "README's mask table has a row for $mask" test -n "${seen[$mask]+set}"
done
finish
