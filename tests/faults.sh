#!/usr/bin/env bash
# Fault injection: full and read-only file systems (root only: mounts), closed and full standard
# output, a pipe without reader, concurrent runs on one flag, and arguments far beyond every buffer.
# Each case is a scenario_ function; the named ones run, after --, or all in their order here.
# Usage: faults.sh PATH-TO-QUELLNET [EMULATOR...] [-- SCENARIO...]
# One scenario: faults.sh build/linux/quellnet -- concurrent_runs (the name without scenario_).
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

# The arguments up to --: the tool and its emulator; after it: the scenarios.
arguments=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    arguments+=("$1")
    shift
done
[ $# = 0 ] || shift
use_tool "${arguments[@]}"
mounts=()
before_cleanup() { for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done; }
enter_work_dir
mkdir flags
held="QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

# mount_tmpfs DIR OPTIONS: a small tmpfs, when this user may mount one.
mount_tmpfs() {
    mkdir -p "$1"
    [ "$(id -u)" = 0 ] && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null && mounts+=("$work/$1")
}

# A full file system and a read-only one (root only: mounts).
scenario_full_file_systems() {
    if mount_tmpfs full size=64k,nr_inodes=1; then
        run 2:5020/123.0 1 full all
        check_line "no free inode" 77 "QUELLNET: Can't create flag for 2:5020/123 (no space left on device)."
    else
        skip "full file system (needs root and tmpfs)"
    fi
    if mount_tmpfs readonly ro,size=64k; then
        run 2:5020/123.0 1 readonly all
        check_line "read-only mount" 77 "QUELLNET: Can't create flag for 2:5020/123 (read-only file system)."
    else
        skip "read-only file system (needs root and tmpfs)"
    fi
}

# Only a regular file that is not a link is a flag: whatever else stands at the flag's name is
# refused and left as it is.
scenario_not_a_flag() {
    printf 'victim\n' >victim
    ln -s ../victim flags/c9e96c03.hat
    run 2:5020/123.0 1 flags all
    check_line "link to a file" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "link to a file: its content kept" test "$(cat victim)" = victim
    expect "link to a file: still a link" test -L flags/c9e96c03.hat
    rm flags/c9e96c03.hat
    ln -s ../made flags/c9e96c03.hat
    run 2:5020/123.0 1 flags all
    check_line "dangling link" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "dangling link: nothing created where it points" test ! -e made
    rm flags/c9e96c03.hat
    mkfifo flags/c9e96c03.hat
    out=$(timeout 20 "${tool[@]}" 2:5020/123.0 1 flags all)
    status=$?
    out=$out$'\n'
    check_line "FIFO, and the run does not hang" 77 \
        "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "FIFO: still a FIFO" test -p flags/c9e96c03.hat
    rm flags/c9e96c03.hat
    if [ "$(id -u)" = 0 ] && mknod flags/c9e96c03.hat c 1 3 2>/dev/null; then
        run 2:5020/123.0 1 flags all
        check_line "device" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
        expect "device: still a device" test -c flags/c9e96c03.hat
        rm flags/c9e96c03.hat
    else
        skip "device at the flag's name (needs root)"
    fi
    perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or exit 1' \
        flags/c9e96c03.hat
    run 2:5020/123.0 1 flags all
    check_line "socket" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "socket: still a socket" test -S flags/c9e96c03.hat
    rm flags/c9e96c03.hat
    printf 'precious\n' >keep
    ln keep flags/c9e96c03.hat
    run 2:5020/123.0 1 flags all
    check_line "hard link" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
    expect "hard link: the shared file keeps its content" test "$(cat keep)" = precious
    expect "hard link: still two names" test "$(stat -c %h keep)" = 2
    rm flags/c9e96c03.hat keep
}

# An old empty flag is dated anew, though emptying it changes no size. Links to the flag
# directory and on the way to it are followed.
scenario_old_flag_and_links() {
    touch -d 2000-01-01 flags/c9e96c03.hat
    run 2:5020/123.0 1 flags all
    check_line "old empty flag" 0 "$held"
    expect "old empty flag: renewed" test "$(stat -c %Y flags/c9e96c03.hat)" -gt 946684800
    rm flags/c9e96c03.hat
    ln -s flags linked
    run 2:5020/123.0 1 linked all
    check_line "linked flag directory" 0 "$held"
    ln -s . way
    run 2:5020/123.0 1 way/linked/ all
    check_line "links on the way to the flag directory" 0 "$held"
    expect "flag raised through the links" test -f flags/c9e96c03.hat -a ! -L flags/c9e96c03.hat
    rm -f linked way flags/*
}

# Standard output closed or full: the status and the flag are what they would be.
scenario_closed_or_full_output() {
    "${tool[@]}" 2:5020/123.0 1 flags all >&-
    status=$?
    expect "closed output: status 0" test "$status" = 0
    expect "closed output: flag raised" test -f flags/c9e96c03.hat
    "${tool[@]}" 2:5020/123.0 1 missing all >&-
    expect "closed output: status 77" test $? = 77
    rm -f flags/*
    "${tool[@]}" 2:5020/123.0 1 flags all >/dev/full
    expect "full output: status 0" test $? = 0
    expect "full output: flag raised" test -f flags/c9e96c03.hat
    "${tool[@]}" 2:5020/123.0 1 missing all >/dev/full
    expect "full output: status 77" test $? = 77
    rm -f flags/*
}

# Standard output a pipe whose reader has gone: the status and the flag are what they would be,
# not a death by SIGPIPE (the signal's default action is restored, whatever the caller ignores).
scenario_reader_gone() {
    mkfifo gone
    # shellcheck disable=SC2094 # one FIFO opened twice on purpose, nothing read from it
    exec 3<>gone 4>gone 3<&- # a write end whose only reader is closed
    env --default-signal=PIPE "${tool[@]}" 2:5020/123.0 1 flags all >&4
    expect "reader gone: status 0" test $? = 0
    expect "reader gone: flag raised" test -f flags/c9e96c03.hat
    env --default-signal=PIPE "${tool[@]}" 2:5020/123.0 1 missing all >&4
    expect "reader gone: status 77" test $? = 77
    exec 4>&-
    rm -f gone flags/*

}

# Concurrent runs on one flag all succeed and leave one empty flag.
scenario_concurrent_runs() {
    pids=()
    for i in $(seq 200); do
        "${tool[@]}" 2:5020/123.0 1 flags all >"out.$i" &
        pids+=($!)
    done
    failures=0
    for pid in "${pids[@]}"; do wait "$pid" || failures=$((failures + 1)); done
    expect "200 concurrent runs succeed" test "$failures" = 0
    expect "200 report lines" test "$(cat out.* | grep -c "$held")" = 200
    expect "one empty flag" test "$(ls flags)" = c9e96c03.hat -a ! -s flags/c9e96c03.hat
    rm -f out.* flags/*
}

# 100,000 masks: the last matching one decides.
scenario_many_masks() {
    masks=()
    for ((i = 0; i < 50000; i++)); do masks+=('2:*' '!2:*'); done
    run 2:5020/123.0 1 flags "${masks[@]}"
    check "100,000 masks, last excludes" 1 ""
    run 2:5020/123.0 1 flags "${masks[@]}" 2:5020/123
    check_line "100,001 masks, last includes" 0 "$held"
    unset masks
}

# Texts of 100,000 characters.
scenario_huge_texts() {
    huge=$(head -c 100000 /dev/zero | tr '\0' '*')
    run 2:5020/123.0 1 flags "$huge"
    check "mask of 100,000 characters is refused" 1 ""
    run 2:5020/123.0 1 flags all "!$huge"
    check_line "refused exclusion of 100,000 characters" 0 "$held"
    rm -f flags/*
    address="2:5020/$(head -c 99990 /dev/zero | tr '\0' '7').1"
    run "$address" 1 flags all
    check_line "address of 100,000 characters" 0 "QUELLNET: trafic for $address hold (HAT) for one hour."
    expect "its flag" test "$(find flags -mindepth 1 | wc -l)" = 1
    run 2:5020/123.0 1 "$(head -c 100000 /dev/zero | tr '\0' d)" all
    check_line "flag directory of 100,000 characters" 77 \
        "QUELLNET: Can't create flag for 2:5020/123 (filename too long)."
}

run_scenarios "$0" "$@"
finish
