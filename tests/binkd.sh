#!/usr/bin/env bash
# binkd honours and raises QUELLNET holds through contrib/binkd/quellnet.pl: a client binkd calls a
# server binkd, or a port where nothing listens, on 127.0.0.1; the built tool raises the flags.
# Usage: binkd.sh PATH-TO-QUELLNET
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
use_tool "$1"
hook=$(absolute "$here/../contrib/binkd/quellnet.pl")
if ! command -v binkd >/dev/null; then
    skip "binkd is not installed"
    finish
    exit
fi
servers=()
before_cleanup() {
    local pid
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
}
enter_work_dir

# free_port: a port on 127.0.0.1 that nothing listens on now.
free_port() {
    perl -MIO::Socket::INET -e \
        'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1:0")->sockport'
}
up_port=$(free_port)
down_port=$(free_port) # nothing ever listens here: a call fails at once

# write_config NAME ADDRESS PORT [LINE...]: a binkd configuration NAME.cfg that logs to NAME.log
# and knows the nodes of this test.
write_config() {
    local name=$1 address=$2 port=$3 line
    shift 3
    mkdir -p "$work/$name/out" "$work/$name/in" "$work/$name/tmp"
    {
        echo "domain fidonet $work/$name/out 2"
        echo "address $address@fidonet"
        echo "sysname $name"
        echo "sysop tester"
        echo "location loopback"
        echo "nodeinfo 115200,TCP,BINKP"
        echo "log $work/$name.log"
        echo "loglevel 4"
        echo "inbound $work/$name/in"
        echo "inbound-nonsecure $work/$name/in"
        echo "temp-inbound $work/$name/tmp"
        echo "iport $port"
        echo "oport $port"
        echo "node 2:5020/2@fidonet 127.0.0.1:$up_port -"
        for node in 2:5020/3 2:5020/4 2:5020/9 2:5020/9.1; do
            echo "node $node@fidonet 127.0.0.1:$down_port -"
        done
        for line in "$@"; do echo "$line"; done
    } >"$work/$name.cfg"
}

# client NAME [PERL-VAR-LINE...]: a client configuration with the hook file.
client() {
    local name=$1
    shift
    write_config "$name" 2:5020/1 "$(free_port)" "perl-hooks $hook" perl-strict "$@"
}

# poll NAME NODE: one call from client NAME to NODE; binkd ends by itself, or is killed by its
# process id after 60 s. Sets log to the lines this call added to NAME.log.
poll() {
    rm -rf "$work/$1/out"/* # no poll of an earlier call is left to be made
    local before=0
    [ -f "$work/$1.log" ] && before=$(wc -l <"$work/$1.log")
    timeout 60 binkd -p -P "$2" "$work/$1.cfg" >/dev/null 2>&1
    log=$(tail -n "+$((before + 1))" "$work/$1.log")
}

# flag_of ADDRESS [DIR]: the flag the tool raises for ADDRESS in DIR (default flags).
flag_of() { perl -e 'require $ARGV[0]; print quellnet_flag_path($ARGV[1], $ARGV[2])' \
    "$hook" "$work/${2:-flags}" "$1"; }

logged() { grep -qF -- "$1" <<<"$log"; }
called() { logged "trying 127.0.0.1"; }

expect "the hook compiles under strict and warnings" perl -Mstrict -Mwarnings -c "$hook" 2>/dev/null
mkdir flags

# The server node 2:5020/2, a binkd without hooks.
write_config server 2:5020/2 "$up_port"
binkd -s "$work/server.cfg" >/dev/null 2>&1 &
servers+=($!)
for ((i = 0; i < 100; i++)); do
    grep -q 'servmgr listen' "$work/server.log" 2>/dev/null && break
    sleep 0.1
done
expect "server binkd listens" grep -q 'servmgr listen' "$work/server.log"

# A failed call raises the hold; the next poll is skipped by on_call, with its log line.
client failed "perl-var quellnet_flags $work/flags" "perl-var quellnet_tool $binary"
poll failed 2:5020/3
expect "failed call: tried" called
expect "failed call: the tool's report line logged" \
    logged "quellnet: " "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
expect "failed call: flag raised" test -f "$(flag_of 2:5020/3.0)"
poll failed 2:5020/3
expect "held: not called" test -z "$(called && echo yes)"
expect "held: the log says until when" logged "quellnet: 2:5020/3@fidonet is held until "
expect "held: binkd skips the call" logged "call aborted by Perl on_call()"

# A flag of 61 minutes holds nothing, one of 59 minutes still holds.
touch -d '61 minutes ago' "$(flag_of 2:5020/2.0)"
poll failed 2:5020/2
expect "old flag: called" called
expect "old flag: the session takes place" logged "done (to 2:5020/2@fidonet, OK"
touch -d '59 minutes ago' "$(flag_of 2:5020/2.0)"
poll failed 2:5020/2
expect "flag of 59 minutes: not called" test -z "$(called && echo yes)"
rm -f flags/*

# quellnet_when session: a completed session raises the hold, and the next poll is skipped.
client session "perl-var quellnet_flags $work/flags" "perl-var quellnet_tool $binary" \
    "perl-var quellnet_when session"
poll session 2:5020/2
expect "session: it took place" logged "done (to 2:5020/2@fidonet, OK"
expect "session: flag raised" test -f "$(flag_of 2:5020/2.0)"
poll session 2:5020/2
expect "session: next poll skipped" logged "call aborted by Perl on_call()"
poll session 2:5020/4
expect "session: a failed call raises nothing" test ! -e "$(flag_of 2:5020/4.0)"
rm -f flags/*

# A node that the masks exclude is never held.
client masks "perl-var quellnet_flags $work/flags" "perl-var quellnet_tool $binary" \
    "perl-var quellnet_masks \"2:5020/* !2:5020/3\""
poll masks 2:5020/3
poll masks 2:5020/3
expect "excluded: called again" called
expect "excluded: no flag" test -z "$(ls flags)"
expect "excluded: the status is logged" logged "2:5020/3.0 is not selected by the masks (status 1)"
poll masks 2:5020/4
expect "not excluded: held" test -f "$(flag_of 2:5020/4.0)"
rm -f flags/*

# A point and its node have flags of their own: 2:5020/9.1 is not cut, 2:5020/9.0 is.
poll failed 2:5020/9.1
expect "point: its own flag" test -f "$(flag_of 2:5020/9.1)"
expect "point: not the node's" test "$(ls flags)" = "$(basename "$(flag_of 2:5020/9.1)")"
poll failed 2:5020/9
expect "node: not held by its point's flag" called
expect "node: its flag, named after the cut" test -f "$(flag_of 2:5020/9)"
rm -f flags/*

# A missing tool, a missing flag directory, no flag directory set: logged, and the call goes on.
client notool "perl-var quellnet_flags $work/flags" "perl-var quellnet_tool $work/nowhere/quellnet"
poll notool 2:5020/3
expect "missing tool: called" called
expect "missing tool: logged" logged "cannot run $work/nowhere/quellnet"
expect "missing tool: the call goes on" logged "the call goes on"
client nodir "perl-var quellnet_flags $work/missing" "perl-var quellnet_tool $binary"
poll nodir 2:5020/3
poll nodir 2:5020/3
expect "missing directory: called again" called
expect "missing directory: the tool's reason logged" \
    logged "Can't create flag for 2:5020/3 (no such file or directory). (status 77)"
client unset "perl-var quellnet_tool $binary"
poll unset 2:5020/3
expect "no flag directory: called" called
expect "no flag directory: logged" logged "no perl-var quellnet_flags set"

# The hook's naming rule is the tool's: generated addresses, in a plain flag directory and in one
# that names the extension.
mkdir names
perl -e 'srand 7; for (1 .. 300) { my $a = int(rand 7) + 1 . ":" . int(rand 30000) . "/"
    . int(rand 9999) . "." . (qw(0 00 05 1 10 123 0 7))[rand 8]; print "$a\n" }' >addresses
mismatches=0
n=0
while read -r address; do
    n=$((n + 1))
    dir=names
    [ $((n % 2)) = 0 ] && dir=names/.HLD
    "${tool[@]}" "$address" 1 "$work/$dir" all >/dev/null
    flag=$(flag_of "$address" "$dir")
    if [ -f "$flag" ]; then rm "$flag"; else mismatches=$((mismatches + 1)); fi
done <addresses
expect "300 addresses: the hook names every flag the tool raised" test "$mismatches" = 0
expect "300 addresses: no other flag" test -z "$(ls names)"
expect "binkd's addresses in the tool's form" test "$(perl -e 'require $ARGV[0];
    print join " ", map { quellnet_address($_) } @ARGV[1 .. $#ARGV]' "$hook" 2:5020/2@fidonet \
    2:5020/2.1@fidonet 2:5020/2)" = "2:5020/2.0 2:5020/2.1 2:5020/2.0"

# Nothing is left running: the server is stopped by its process id, the clients ended by themselves.
before_cleanup
servers=()
expect "no binkd left running" test -z "$(pgrep -f -- "$work/" || true)"
finish
