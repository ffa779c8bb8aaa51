#!/usr/bin/env bash
# End-to-end tests: the built quellnet on real files in a temporary directory.
# Usage: e2e.sh PATH-TO-QUELLNET [EMULATOR...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

use_tool "$@"
enter_work_dir
umask 022
nl=$'\n'
usage="Usage: QUELLNET <addr1> <0/1> <flagdir> <addrmask...> $nl"

# Command line: count, switch, selection.
for args in "" "2:5020/123.0" "2:5020/123.0 1" "2:5020/123.0 0 flags"; do
    run $args
    if [ "$status" = 99 ] && [[ "$out" == QUELLNET\ [0-9]*$nl"$usage" ]] &&
        [ "$(printf %s "$out" | wc -l)" = 2 ]; then
        pass
    else
        fail "usage for [$args]" "status $status" "$(printf '%q' "$out")"
    fi
done
for sw in 0 01 " 1" "1 " "" 2; do
    run 2:5020/123.0 "$sw" flags all
    check "switch [$sw]" 5 ""
done
mkdir flags
run 2:5020/123.0 1 flags '!all'
check "exclusions alone" 1 ""
run 2:5020/123 1 flags all
check "address without a point" 1 ""
run 2:5020/123.0 1 flags 2:5020/* '!2:5020/123'
check "later exclusion deselects" 1 ""
expect "nothing created when not selected" test -z "$(ls flags)"

# Flag creation and the report lines.
run 2:5020/123.0 1 flags '!2:5020/123' 2:5020/*
check_line "flag raised" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
expect "flag exists and is empty" test -f flags/c9e96c03.hat -a ! -s flags/c9e96c03.hat
expect "flag mode 0600" test "$(stat -c %a flags/c9e96c03.hat)" = 600

printf 'old content\n' >flags/c9e96c03.hat
touch -d '2000-01-01' flags/c9e96c03.hat
run 2:5020/123.0 1 flags all
check_line "existing flag" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
expect "existing flag truncated" test ! -s flags/c9e96c03.hat
expect "existing flag renewed" test "$(stat -c %Y flags/c9e96c03.hat)" -gt 946684800

run 2:5020/123.4 1 flags/.HLD 2:5020/123.4
check_line "point kept, extension from flagdir" 0 \
    "QUELLNET: trafic for 2:5020/123.4 hold (HLD) for one hour."
expect "flag with its own extension" test -f flags/459a4ac0.hld

run 2:5020/10.0 1 "  $work/flags/..." 2:5020/10
check_line "lone-dot extension" 0 "QUELLNET: trafic for 2:5020/10 hold () for one hour."
expect "flag ending in a dot" test -f "$work/0b42e46c."

run 2:5020/123.0 1 missing/dir all
check_line "missing directory" 77 "QUELLNET: Can't create flag for 2:5020/123 (no such file or directory)."
expect "missing directory not created" test ! -e missing

touch plainfile
run 2:5020/123.0 1 plainfile/sub all
check_line "file in the directory path" 77 \
    "QUELLNET: Can't create flag for 2:5020/123 (no such file or directory)."

mkdir -p dirflag/c9e96c03.hat
run 2:5020/123.0 1 dirflag all
check_line "directory of the flag's name" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."

# Control bytes of the address show as ? in the report line, so an address can't forge a second
# line; the flag is named after the address as given, and 8-bit bytes stay.
crc_name() { perl -MCompress::Zlib -e 'printf "%08x", ~crc32($ARGV[0]) & 0xFFFFFFFF' "$1"; }
while IFS='|' read -r case raw shown; do
    # shellcheck disable=SC2059 # the table writes its control bytes as printf escapes
    address=$(printf "$raw") shown=$(printf "$shown")
    rm -f flags/*
    run "$address" 1 flags all
    check_line "$case in the address" 0 "QUELLNET: trafic for $shown hold (HAT) for one hour."
    expect "$case: the flag of the address as given" test -f "flags/$(crc_name "$address").hat"
    run "$address" 1 missing all
    check_line "$case in the failure line" 77 \
        "QUELLNET: Can't create flag for $shown (no such file or directory)."
done <<'CASES'
newline|2:5020/1.1\n22/12 04:00:00 QUELLNET: Can't create flag for 2:5020/9.1|2:5020/1.1?22/12 04:00:00 QUELLNET: Can't create flag for 2:5020/9.1
carriage return|2:5020/1.1\rX|2:5020/1.1?X
escape|\033[2J2:5020/1.1|?[2J2:5020/1.1
8-bit bytes|2:5020/1.\344\377|2:5020/1.\344\377
CASES
rm -f flags/*

# Refused masks: a pattern that would not fit matches nothing.
long_mask="2:5020/$(printf '%040d' 0)"
run 2:5020/123.0 1 flags "$long_mask"
check "refused include" 1 ""
run 2:5020/123.0 1 flags all "!$long_mask"
check_line "refused exclusion" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
mask39="12345678:12345678/1234567890.1234567890"
run 12345678:12345678/1234567890.1234567890 1 flags "$mask39"
check_line "mask of 39 characters" 0 \
    "QUELLNET: trafic for 12345678:12345678/1234567890.1234567890 hold (HAT) for one hour."

# Over-long flag directory texts are not tried.
long_dir=$(printf 'd%.0s' $(seq 255))
run 2:5020/123.0 1 "$long_dir" all
check_line "flag directory of 255" 77 "QUELLNET: Can't create flag for 2:5020/123 (filename too long)."
mkdir -p "$(printf 'e%.0s' $(seq 243))"
run 2:5020/123.0 1 "$(printf 'e%.0s' $(seq 243))" all
check_line "flag path of 256" 77 "QUELLNET: Can't create flag for 2:5020/123 (filename too long)."
mkdir -p "$(printf 'f%.0s' $(seq 242))"
run 2:5020/123.0 1 "$(printf 'f%.0s' $(seq 242))" all
check_line "flag path of 255" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

# The stamp is the local time of the zone in force.
for zone in UTC0 XYZ-14 ABC+11; do
    before=$(TZ=$zone date +'%d/%m %H:%M')
    out=$(TZ=$zone "${tool[@]}" 2:5020/123.0 1 flags all)
    after=$(TZ=$zone date +'%d/%m %H:%M')
    stamp=${out:0:11}
    if [ "$stamp" = "$before" ] || [ "$stamp" = "$after" ]; then
        pass
    else
        fail "stamp in $zone" "$out" "wanted $before or $after"
    fi
done

# No right: the tool runs as an unprivileged user, so root's bypass does not apply.
if [ "$(id -u)" = 0 ]; then
    if command -v setpriv >/dev/null; then
        jail=$(mktemp -d /tmp/quellnet-e2e.XXXXXX)
        chmod 755 "$jail"
        cp "$binary" "$jail/quellnet"
        mkdir "$jail/open" "$jail/closed"
        chmod 777 "$jail/open"
        printf 'kept\n' >"$jail/open/c9e96c03.hat"
        chmod 444 "$jail/open/c9e96c03.hat"
        tool=(setpriv --reuid=65534 --regid=65534 --clear-groups "${emulator[@]}" "$jail/quellnet")
        run 2:5020/123.0 1 "$jail/open" all
        check_line "read-only flag" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
        expect "read-only flag keeps its content" test "$(cat "$jail/open/c9e96c03.hat")" = kept
        run 2:5020/123.0 1 "$jail/closed" all
        check_line "no right to create" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
        tool=("${emulator[@]}" "$binary")
        rm -rf "$jail"
    else
        skip "permission cases (no setpriv)"
    fi
else
    mkdir ro
    printf 'kept\n' >ro/c9e96c03.hat
    chmod 444 ro/c9e96c03.hat
    run 2:5020/123.0 1 ro all
    check_line "read-only flag" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "read-only flag keeps its content" test "$(cat ro/c9e96c03.hat)" = kept
    chmod 555 ro
    run 2:5020/123.4 1 ro all
    check_line "no right to create" 77 "QUELLNET: Can't create flag for 2:5020/123.4 (permission denied)."
    chmod 755 ro
fi

finish
