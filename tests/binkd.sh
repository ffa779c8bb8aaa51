#!/usr/bin/env bash
# binkd honours and raises QUELLNET holds through contrib/binkd/quellnet.pl: client binkds call
# server binkds, a port where nothing listens or a listener that hangs up, all on 127.0.0.1, in a
# directory whose name holds a blank; the built tool raises the flags.
# Usage: binkd.sh PATH-TO-QUELLNET
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
use_tool "$1"
hook=$(absolute "$here/../contrib/binkd/quellnet.pl")
sysop_hooks=$(absolute "$here/binkd_sysop_hooks.pl")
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
umask 022
root="$work/with blank" # every path binkd reads from a configuration holds a blank
mkdir "$root"

# q TEXT: TEXT as one quoted word of binkd's configuration syntax.
q() {
    local text=${1//\\/\\\\}
    printf '"%s"' "${text//\"/\\\"}"
}

server_port=$(free_port)  # 2:5020/2, presenting 2:5020/5 and 2:5020/6 too
both_port=$(free_port)    # 2:5020/12, a server with quellnet_when both
down_port=$(free_port)    # nothing ever listens here: a call fails at once
hangup_port=$(free_port)  # 2:5020/11: accepts a connection and closes it at once

# write_config NAME ADDRESSES PORT [LINE...]: a binkd configuration NAME.cfg that logs to
# NAME.log, with its own directories.
write_config() {
    local name=$1 address=$2 port=$3 line dir=$root/$1
    shift 3
    mkdir -p "$dir/out" "$dir/in" "$dir/tmp"
    {
        echo "domain fidonet $(q "$dir/out") 2"
        echo "address $address"
        echo "sysname $name"
        echo "sysop tester"
        echo "location loopback"
        echo "nodeinfo 115200,TCP,BINKP"
        echo "log $(q "$root/$name.log")"
        echo "loglevel 4"
        echo "inbound $(q "$dir/in")"
        echo "inbound-nonsecure $(q "$dir/in")"
        echo "temp-inbound $(q "$dir/tmp")"
        echo "iport $port"
        echo "oport $port"
        for line in "$@"; do echo "$line"; done
    } >"$root/$name.cfg"
}

# nodes PASSWORD: the node lines of a client, with PASSWORD for the server 2:5020/2.
nodes() {
    echo "node 2:5020/2@fidonet 127.0.0.1:$server_port $1"
    echo "node 2:5020/5@fidonet 127.0.0.1:$down_port -"
    echo "node 2:5020/11@fidonet 127.0.0.1:$hangup_port -"
    echo "node 2:5020/13@fidonet 127.0.0.1:$down_port,127.0.0.1:$hangup_port -"
    local node
    for node in 2:5020/3 2:5020/4 2:5020/9 2:5020/9.1; do
        echo "node $node@fidonet 127.0.0.1:$down_port -"
    done
}

# hook_lines NAME [WHEN]: the lines that load the hook file for NAME, flags in NAME/flags.
hook_lines() {
    echo "perl-hooks $(q "$hook")"
    echo "perl-strict"
    echo "perl-var quellnet_flags $(q "$root/$1/flags")"
    echo "perl-var quellnet_tool $(q "$binary")"
    [ $# -gt 1 ] && echo "perl-var quellnet_when $2"
    return 0
}

# client NAME [LINE...]: the client 2:5020/1 with the hook file; later lines override.
client() {
    local name=$1
    shift
    write_config "$name" 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines "$name")" "$@"
}

# poll NAME NODE: one call from client NAME to NODE; binkd ends by itself, or is killed by its
# process id after 60 s. Sets log to the lines this call added to NAME.log, took to its seconds.
poll() {
    rm -rf "$root/$1/out"/* # no poll of an earlier call is left to be made
    local before=0 start=$SECONDS
    [ -f "$root/$1.log" ] && before=$(wc -l <"$root/$1.log")
    timeout 60 binkd -p -P "$2" "$root/$1.cfg" >/dev/null 2>&1
    took=$((SECONDS - start))
    log=$(tail -n "+$((before + 1))" "$root/$1.log")
}

# start_binkd NAME ARGS...: binkd in the background with NAME.cfg, stopped at the end.
start_binkd() {
    local name=$1
    shift
    binkd "$@" "$root/$name.cfg" >/dev/null 2>&1 &
    servers+=($!)
}

# wait_for TEXT FILE: waits up to 10 s for TEXT to show in FILE.
wait_for() {
    local i
    for ((i = 0; i < 100; i++)); do
        grep -qF -- "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# pid_of: the process ids in the binkd log lines read, one a line.
pid_of() { sed 's/^[^[]*\[\([0-9]*\)\].*/\1/'; }
# pids TEXT: the process ids of the lines of log that hold TEXT.
pids() { grep -F -- "$1" <<<"$log" | pid_of | sort -u; }

# session_over TEXT FILE: waits up to 10 s for TEXT to show in FILE and for the process that
# logged it to end, so that whatever its hooks did is done.
session_over() {
    wait_for "$1" "$2" || return 1
    local i pid
    pid=$(grep -F -- "$1" "$2" | tail -n 1 | pid_of)
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# flag_of ADDRESS DIR: the flag the tool raises for ADDRESS (the tool's form) in DIR.
flag_of() { perl -e 'require $ARGV[0]; print quellnet_flag_path($ARGV[1], $ARGV[2])' \
    "$hook" "$2" "$1"; }
flags_in() { ls -A "$root/$1/flags" 2>/dev/null; }

logged() { grep -qF -- "$1" <<<"$log"; }
count() { grep -cF -- "$1" <<<"$log"; }
called() { logged "trying 127.0.0.1"; }
not_called() { ! called; }
not() { ! "$@"; }

# The hook file, loaded by perl alone.
expect "the hook compiles under strict and warnings" perl -Mstrict -Mwarnings -c "$hook" 2>/dev/null
expect "loaded alone, binkd's hooks are the hook file's" perl -e 'require $ARGV[0];
    exit !(\&on_call == \&quellnet_on_call && \&on_error == \&quellnet_on_error
        && \&after_session == \&quellnet_after_session)' "$hook"
out=$(perl -we 'sub on_call { "sysop" } sub after_session { "sysop" } require $ARGV[0];
    print on_call(), " ", after_session(), " ", \&on_error == \&quellnet_on_error ? "ours" : "?"' \
    "$hook" 2>&1)
expect "required after a sysop's hooks, they stay, silently, and the rest are ours" \
    test "$out" = "sysop sysop ours"
expect "the default flag directory" test "$(perl -e 'require $ARGV[0]; print quellnet_flags()' \
    "$hook")" = /var/spool/ftn/quellnet

# The servers: 2:5020/2 (it also presents 2:5020/5 and 2:5020/6) lists 2:5020/1 without a
# password and 2:5020/3 and 2:5020/8 with one, and raises holds after sessions; 2:5020/12 the same
# with quellnet_when both; a listener that hangs up on every connection.
server_nodes=("node 2:5020/1@fidonet 127.0.0.1:$down_port -"
    "node 2:5020/3@fidonet 127.0.0.1:$down_port secret"
    "node 2:5020/8@fidonet 127.0.0.1:$down_port s3cret")
write_config server "2:5020/2@fidonet 2:5020/5@fidonet 2:5020/6@fidonet" "$server_port" \
    "${server_nodes[@]}" "$(hook_lines server session)"
write_config both 2:5020/12@fidonet "$both_port" "${server_nodes[@]}" "$(hook_lines both both)"
mkdir "$root/server/flags" "$root/both/flags"
start_binkd server -s
start_binkd both -s
perl -MIO::Socket::INET -e '$l = IO::Socket::INET->new(Listen => 5, ReuseAddr => 1,
    LocalAddr => "127.0.0.1:$ARGV[0]") or die; print "listening\n"; $| = 1;
    while (my $c = $l->accept) { close $c }' "$hangup_port" >"$root/hangup.out" 2>&1 &
servers+=($!)
expect "server binkd listens" wait_for 'servmgr listen' "$root/server.log"
expect "second server binkd listens" wait_for 'servmgr listen' "$root/both.log"
expect "hang-up listener listens" wait_for listening "$root/hangup.out"

# A failed call raises the hold; the next poll is skipped by on_call, with its log line.
client failed "perl-var quellnet_when Failed"
poll failed 2:5020/3
expect "failed call: tried" called
expect "failed call: the tool's report line logged" \
    logged "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
expect "failed call: flag raised" test -f "$(flag_of 2:5020/3.0 "$root/failed/flags")"
expect "quellnet_when Failed is known" not logged "quellnet_when"
poll failed 2:5020/3
expect "held: not called" not_called
expect "held: the log says until when" logged "quellnet: 2:5020/3@fidonet is held until "
expect "held: binkd skips the call" logged "call aborted by Perl on_call()"

# A flag of 61 minutes holds nothing, one of 59 minutes still holds, one dated 30 days ahead
# holds nothing, and says so.
touch -d '61 minutes ago' "$(flag_of 2:5020/2.0 "$root/failed/flags")"
poll failed 2:5020/2
expect "old flag: called" called
expect "old flag: the session takes place" logged "done (to 2:5020/2@fidonet, OK"
touch -d '59 minutes ago' "$(flag_of 2:5020/2.0 "$root/failed/flags")"
poll failed 2:5020/2
expect "flag of 59 minutes: not called" not_called
ahead=$(flag_of 2:5020/4.0 "$root/failed/flags")
touch -d '30 days' "$ahead"
poll failed 2:5020/4
expect "flag dated ahead: called" called
expect "flag dated ahead: the log says why it holds nothing" logged \
    "quellnet: 2:5020/4@fidonet not held: its flag $ahead is dated ahead of the clock ("
expect "flag dated ahead: ... so it holds nothing" logged "), so it holds nothing"

# A call that connects and is broken off holds the node called, once.
poll failed 2:5020/11
expect "broken-off call: tried" called
expect "broken-off call: the node called is held, once" \
    test "$(count "QUELLNET: trafic for 2:5020/11 hold (HAT)")" = 1
expect "broken-off call: no other hold" test "$(count "QUELLNET: trafic")" = 1
expect "broken-off call: flag raised" test -f "$(flag_of 2:5020/11.0 "$root/failed/flags")"
broken_log=$log
# One call that tries two hosts: the first refuses, the second hangs up. One hold.
poll failed 2:5020/13
expect "two hosts: both tried" test "$(count "trying 127.0.0.1")" = 2
expect "two hosts: one hold" test "$(count "QUELLNET: trafic for 2:5020/13 hold (HAT)")" = 1
# A call whose first host refuses and whose second answers had its session: no hold stays.
write_config failover 2:5020/1@fidonet "$(free_port)" \
    "node 2:5020/2@fidonet 127.0.0.1:$down_port,127.0.0.1:$server_port -" "$(hook_lines failover)"
poll failover 2:5020/2
expect "first host refuses: tried" logged "connection to 2:5020/2@fidonet failed"
expect "second host answers: the session" logged "done (to 2:5020/2@fidonet, OK"
expect "second host answers: the hold is lifted" \
    logged "quellnet: 2:5020/2@fidonet answered after all: its hold "
expect "second host answers: no flag stays" test -z "$(flags_in failover)"

# An outgoing session with passwords on both sides, whose remote also presents 2:5020/5 (listed
# without a password) and 2:5020/6 (not listed): only 2:5020/2 is held, and the server holds
# 2:5020/8, whose password it checked.
write_config secure 2:5020/8@fidonet "$(free_port)" "$(nodes s3cret)" \
    "$(hook_lines secure SESSION)"
poll secure 2:5020/2
secure_log=$log
expect "secure session: it took place" logged "done (to 2:5020/2@fidonet, OK"
expect "secure session: the protected address held" \
    test "$(flags_in secure)" = "$(basename "$(flag_of 2:5020/2.0 "$root/secure/flags")")"
expect "secure session: the others named" logged \
    "quellnet: no hold for 2:5020/5@fidonet 2:5020/6@fidonet: no password of theirs was checked"
session_over "QUELLNET: trafic for 2:5020/8 hold" "$root/server.log"
expect "secure session: the server holds the caller" \
    test "$(flags_in server)" = "$(basename "$(flag_of 2:5020/8.0 "$root/server/flags")")"
poll secure 2:5020/2
expect "secure session: next poll skipped" logged "call aborted by Perl on_call()"
poll secure 2:5020/4
expect "session: the call to 2:5020/4 was tried" called
expect "session: a failed call raises nothing" test "$(count "QUELLNET:")" = 0

# An incoming session that claims 2:5020/3 with a wrong password holds nothing, neither with
# quellnet_when session nor with both.
write_config claim "2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777@fidonet" "$(free_port)" \
    "node 2:5020/2@fidonet 127.0.0.1:$server_port wrong" \
    "node 2:5020/12@fidonet 127.0.0.1:$both_port wrong"
rm -f "$root/server/flags"/*
lines=$(wc -l <"$root/server.log")
poll claim 2:5020/2
expect "claimed addresses: the password was wrong" logged "Bad password"
expect "claimed addresses: the server's session ends" \
    session_over "no hold for 2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777" "$root/server.log"
claim_log=$(tail -n "+$((lines + 1))" "$root/server.log")
expect "claimed addresses: the server names them" grep -qF "quellnet: no hold for 2:5020/1@fidonet \
2:5020/3@fidonet 2:5020/777@fidonet: no password of theirs was checked in this session" <<<"$claim_log"
expect "claimed addresses: no hold" test -z "$(flags_in server)"
poll claim 2:5020/12
expect "claimed addresses: the second server's session ends" \
    session_over "no hold for 2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777" "$root/both.log"
expect "claimed addresses: no hold with both either" test -z "$(flags_in both)"

# A sysop's own hooks file requires ours at its top: its lines and ours show, for the raise, the
# skipped call and (its after_session is ours) the broken-off call.
write_config sysop 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines sysop)" \
    "perl-hooks $(q "$sysop_hooks")" "perl-var sysop_quellnet $(q "$hook")"
poll sysop 2:5020/3
sysop_log=$log
expect "sysop's file: its on_call line" logged "sysop: about to call 2:5020/3@fidonet"
expect "sysop's file: its on_error line" logged "sysop: error with 2:5020/3@fidonet: "
expect "sysop's file: the hold raised" \
    logged "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
poll sysop 2:5020/3
sysop_log+=$'\n'$log
expect "sysop's file: its line for the skipped call" logged "sysop: about to call 2:5020/3@fidonet"
expect "sysop's file: the call skipped" logged "call aborted by Perl on_call()"
expect "sysop's file: not called" not_called
poll sysop 2:5020/11
expect "sysop's file: our after_session holds the broken-off call" \
    logged "QUELLNET: trafic for 2:5020/11 hold (HAT)"

# Daemons: a client manager rescanning a held node every second logs its first skip at level 1
# and the later ones at level 6 only; another, whose flag directory can't be made and whose
# quellnet_when is unknown, says each of those once. Both run while the sleeping tool runs.
write_config daemon 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines daemon)" \
    "rescan-delay 1" "loglevel 6" "conlog 4"
write_config lost 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines lost sometimes)" \
    "perl-var quellnet_flags $(q "$root/no parent/flags")" "rescan-delay 1"
mkdir "$root/daemon/flags"
"${tool[@]}" 2:5020/3.0 1 "$root/daemon/flags" all >/dev/null
: >"$root/daemon/out/139c0003.clo"
: >"$root/lost/out/139c0003.clo"
binkd -c "$root/daemon.cfg" >"$root/daemon.console" 2>&1 &
servers+=($!)
daemon=$!
start_binkd lost -c
lost=${servers[-1]}

# A tool that sleeps, deaf to TERM, is killed after 10 s; one that floods its output is read up to
# 4 KiB.
printf '#!/usr/bin/perl\n$SIG{TERM} = "IGNORE";\nsleep 60;\n' >"$root/sleeping tool"
printf '#!/usr/bin/perl\n$| = 1; print "flood " x 100, "\\n" while 1;\n' >"$root/flooding tool"
chmod +x "$root/sleeping tool" "$root/flooding tool"
client sleeping "perl-var quellnet_tool $(q "$root/sleeping tool")"
poll sleeping 2:5020/3
sleeping_log=$log
expect "sleeping tool: binkd goes on ($took s)" test "$took" -lt 20
expect "sleeping tool: the stop logged" logged \
    "quellnet: $root/sleeping tool took more than 10 s for 2:5020/3.0 and was stopped; the call goes on"
expect "sleeping tool: it is gone" test -z "$(pgrep -f -- "$root/sleeping tool")"
client flooding "perl-var quellnet_tool $(q "$root/flooding tool")"
poll flooding 2:5020/3
expect "flooding tool: binkd goes on ($took s)" test "$took" -lt 20
expect "flooding tool: logged, cut, with its end" logged "... (output cut at 4096 bytes) (ended by signal 13); the call goes on"
expect "flooding tool: the line is bounded" \
    test "$(grep -F 'quellnet:' <<<"$log" | wc -L)" -lt 600
expect "flooding tool: not waited for" not logged "was stopped"

kill "$daemon" "$lost"
wait "$daemon" "$lost" 2>/dev/null
log=$(cat "$root/daemon.log")
daemon_log=$log
skips=$(count "call aborted by Perl on_call()")
expect "daemon: several rescans ($skips)" test "$skips" -ge 3
expect "daemon: the hold's line for every skipped call, at loglevel 6" test -z "$(comm -23 \
    <(pids "call aborted by Perl on_call()") <(pids "quellnet: 2:5020/3@fidonet is held until"))"
expect "daemon: the first at level 1" test "$(grep -c '^? .*quellnet: 2:5020/3@fidonet is held until' \
    <<<"$log")" = 1
expect "daemon: at loglevel 4, once" test "$(grep -c 'quellnet: 2:5020/3@fidonet is held until' \
    "$root/daemon.console")" = 1
log=$(cat "$root/lost.log")
lost_log=$log
expect "daemon, lost directory: called more than once" test "$(count "trying 127.0.0.1")" -ge 2
expect "daemon, lost directory: said once" test "$(count "quellnet: cannot make the flag directory \
$root/no parent/flags: No such file or directory; no node is held until it exists")" = 1
expect "daemon, lost directory: the tool's line each time" test "$(count \
    "Can't create flag for 2:5020/3 (no such file or directory). (status 77)")" -ge 2
expect "daemon, unknown quellnet_when: said once" test "$(count \
    "quellnet: perl-var quellnet_when sometimes is not failed, session or both; failed is used")" = 1

# A node that the masks exclude is never held.
client masks "perl-var quellnet_masks \"2:5020/* !2:5020/3\""
poll masks 2:5020/3
poll masks 2:5020/3
expect "excluded: called again" called
expect "excluded: no flag" test -z "$(flags_in masks)"
expect "excluded: the status is logged" logged "2:5020/3.0 is not selected by the masks (status 1)"
poll masks 2:5020/4
expect "not excluded: held" test -f "$(flag_of 2:5020/4.0 "$root/masks/flags")"

# A point and its node have flags of their own: 2:5020/9.1 is not cut, 2:5020/9.0 is.
client points
poll points 2:5020/9.1
expect "point: its own flag" test -f "$(flag_of 2:5020/9.1 "$root/points/flags")"
expect "point: not the node's" \
    test "$(flags_in points)" = "$(basename "$(flag_of 2:5020/9.1 "$root/points/flags")")"
poll points 2:5020/9
expect "node: not held by its point's flag" called
expect "node: its flag, named after the cut" test -f "$(flag_of 2:5020/9 "$root/points/flags")"

# A missing tool is logged and the call goes on; a missing flag directory is made (its last
# component only), and one whose parent is missing is said once, and the call goes on.
client notool "perl-var quellnet_tool $(q "$root/nowhere/quellnet")"
poll notool 2:5020/3
expect "missing tool: called" called
expect "missing tool: logged" logged "cannot run $root/nowhere/quellnet"
expect "missing tool: the call goes on" logged "the call goes on"
client made
poll made 2:5020/3
expect "missing directory: made, 0750" test "$(stat -c %a "$root/made/flags")" = 750
expect "missing directory: the flag in it" test -f "$(flag_of 2:5020/3.0 "$root/made/flags")"
client noparent "perl-var quellnet_flags $(q "$root/no parent/flags")"
poll noparent 2:5020/3
poll noparent 2:5020/3
expect "missing parent: called again" called
expect "missing parent: said why" logged "quellnet: cannot make the flag directory $root/no parent/flags: "
expect "missing parent: the tool's reason logged" \
    logged "Can't create flag for 2:5020/3 (no such file or directory). (status 77)"
expect "missing parent: nothing made" test ! -e "$root/no parent"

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
    flag=$(flag_of "$address" "$work/$dir")
    if [ -f "$flag" ]; then rm "$flag"; else mismatches=$((mismatches + 1)); fi
done <addresses
expect "300 addresses: the hook names every flag the tool raised" test "$mismatches" = 0
expect "300 addresses: no other flag" test -z "$(ls names)"
expect "binkd's addresses in the tool's form" test "$(perl -e 'require $ARGV[0];
    print join " ", map { quellnet_address($_) } @ARGV[1 .. $#ARGV]' "$hook" 2:5020/2@fidonet \
    2:5020/2.1@fidonet 2:5020/2)" = "2:5020/2.0 2:5020/2.1 2:5020/2.0"

# The hook's flag path is the file the tool creates, for generated flag directory texts: dots,
# "..", "...", "..a", "/.EXT", trailing dots and slashes, leading blanks, texts near the length
# limits. Each text gets an address of its own, every directory a text names is made first (so a
# wrong reading finds a directory but no flag), and the tool is run in a deep directory of a
# scratch tree, so no ".." leaves it.
mkdir -p paths/1/2/3/4/5/6
(cd paths/1/2/3/4/5/6 && perl - "$hook" "$binary" "$work/paths" <<'EOF') >paths.out
use strict;
use warnings;
use File::Find;
use File::Path qw(make_path);
my ($hook, $tool, $scratch) = @ARGV;
require $hook;
srand 11;
my @names = ('f', 'g h', 'a.', 'a..', '...', '..a', '.x.', 'x.HLD', 'c:\\d', 'b.c.d', '.A.b');
my @ends = ('', '/', '//', '.', '..', '...', '..a', '/.', '/..', '/...', '/..a', '/.HLD', '/.Hat',
    '/.x', '/.', '/x.', '.HLD', '/.A.b', '/..HLD');
my @texts = ('', '   ', '.', '..', '...', '..a', 'f/...', 'f/..a', '.HLD', 'f/.HLD', 'a.', 'f//');
while (@texts < 1100) {
    my ($text, $up) = ('', 0);
    for (1 .. int(rand 4)) {
        my $r = rand;
        my $part = $r < 0.15 && $up < 3 ? do { $up++; '..' } : $r < 0.25 ? '.' : $names[rand @names];
        $text .= ($text eq '' ? '' : rand() < 0.1 ? '//' : '/') . $part;
    }
    $text .= $ends[rand @ends];
    $text = "$scratch/1/2/3/4/5/$text" if rand() < 0.15;
    $text = (' ' x (1 + int rand 3)) . $text if rand() < 0.2;
    push @texts, $text;
}
# Near the limits: 254 characters (the most the tool takes), 255; a path of 255 and of 256.
push @texts, ('./' x 121) . 'f/.HLD', ('./' x 127) . 'f', ('./' x 120) . 'ff', ('./' x 121) . 'f',
    (' ' x 240) . 'f', (' ' x 251) . 'f/.', (' ' x 250) . 'f/.x', ('./' x 126) . 'f/', ('./' x 125) . 'f/.x';
my (%made, $bad, $held, $refused);
for my $text (@texts) {
    (my $dir = $text) =~ s/\A +//;
    make_path($dir) if $dir ne '' && !$made{$dir}++;
}
my $dirs = 0;
find(sub { $dirs++ if -d }, $scratch);
open(my $report, '>&', \*STDOUT) or die;
open(STDOUT, '>', '/dev/null') or die;
for my $i (0 .. $#texts) {
    my ($text, $address) = ($texts[$i], "2:5020/$i.0");
    my $status = system { $tool } $tool, $address, '1', $text, 'all';
    my $path = quellnet_flag_path($text, $address);
    if ($status == 0 && defined $path && -f $path && unlink $path) {
        $held++;
    } elsif ($status == 77 << 8 && !defined $path) {
        $refused++;
    } else {
        $bad++;
        printf $report "text [%s]: tool status %d, hook path %s\n", $text, $status >> 8,
            defined $path ? "[$path], " . (-e $path ? 'exists' : 'missing') : 'none';
    }
}
my @left;
my $dirs_after = 0;
find(sub { -d $_ ? $dirs_after++ : push @left, $File::Find::name }, $scratch);
print $report "left: $_\n" for @left;
printf $report "%d texts, %d flags, %d refused, %d mismatches, %d files left, %d directories made\n",
    scalar @texts, $held || 0, $refused || 0, $bad || 0, scalar @left, $dirs_after - $dirs;
EOF
summary=$(tail -n 1 paths.out)
paths_log=$summary
expect "flag paths: more than 1,000 texts ($summary)" \
    test "$(cut -d' ' -f1 <<<"$summary")" -gt 1000
expect "flag paths: the hook's path is the tool's flag, or none when the tool refuses" \
    grep -q ' 0 mismatches, 0 files left, 0 directories made$' <<<"$summary"
expect "flag paths: texts too long are among them" grep -qv ' 0 refused' <<<"$summary"
grep -q ' 0 mismatches, 0 files left' <<<"$summary" || head -n 20 paths.out

# No binkd run logged a Perl error or a perl warning.
for cfg in "$root"/*.cfg; do
    name=$(basename "$cfg" .cfg)
    expect "$name.log: no Perl error or warning" \
        test -z "$(grep -E 'Perl error|perl_init\(\).*(error|fail)| line [0-9]+\.$|redefined' "$root/$name.log")"
done

# With QUELLNET_BINKD_SHOW set, the log lines of the main cases above, for whoever reads them.
if [ -n "${QUELLNET_BINKD_SHOW-}" ]; then
    for name in sysop claim secure broken sleeping daemon lost paths; do
        var=${name}_log
        printf '==== %s\n%s\n' "$name" "${!var}"
    done
fi

# Nothing is left running: the servers are stopped by their process ids, the clients ended.
before_cleanup
servers=()
expect "no binkd left running" test -z "$(pgrep -f -- "$work/" || true)"
finish
