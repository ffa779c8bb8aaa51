#!/usr/bin/env bash
# binkd honours and raises QUELLNET holds through binkd/quellnet.pl: client binkds call
# server binkds and stand-ins (a port where nothing listens, listeners that hang up or never
# accept, an intruder, an idle connection, a remote without CRAM-MD5), all on 127.0.0.1, in a
# directory whose name holds a blank; the built tool raises the flags. Each case is a scenario_
# function that stands alone: it starts the servers it needs (start_servers does it once) and has
# its own configurations and directories. The named ones run, or all in their order here; then the
# logs are checked and nothing may be left running.
# Without binkd only the scenarios that need perl and the tool alone run (hook_file, names and
# later_hold_file_kept), and the rest shows as skipped.
# Usage: binkd.sh PATH-TO-QUELLNET [SCENARIO...]
# One scenario: binkd.sh build/linux/quellnet stopped_tools (the name without scenario_).
# shellcheck disable=SC2016 # the perl and sh programs in single quotes expand nothing on purpose
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=binkd_lib.sh
. "$here/binkd_lib.sh"
use_tool "$1"
shift
hook=$(absolute "$here/../binkd/quellnet.pl")
sysop_hooks=$(absolute "$here/binkd_sysop_hooks.pl")
short_tool_hooks=$(absolute "$here/binkd_short_tool_hooks.pl")
account= # the local account a scenario added, removed at the end
before_cleanup() {
    stop_all
    [ -z "$account" ] || userdel "$account" 2>/dev/null
}
enter_work_dir
umask 022
conf_dir="$work/with blank" # every path binkd reads from a configuration holds a blank
log_dir=$conf_dir
binkd_run=()
hook_tool=$binary
mkdir "$conf_dir"
down_port=$(free_port) # nothing ever listens here: a call fails at once
is_root() { [ "$(id -u)" = 0 ]; }
declare -A shown # the log lines of the main cases, by name, for show_logs

# nodes PASSWORD: the node lines of a client, with PASSWORD for the server 2:5020/2.
nodes() {
    echo "node 2:5020/2@fidonet 127.0.0.1:${port_of[server]} $1"
    echo "node 2:5020/5@fidonet 127.0.0.1:$down_port -"
    echo "node 2:5020/11@fidonet 127.0.0.1:${port_of[hangup]} -"
    echo "node 2:5020/13@fidonet 127.0.0.1:$down_port,127.0.0.1:${port_of[hangup]} -"
    local node
    for node in 2:5020/3 2:5020/4 2:5020/9 2:5020/9.1 3:5020/3; do
        echo "node $node@fidonet 127.0.0.1:$down_port -"
    done
}

# client NAME [LINE...]: the client 2:5020/1 with the hook file; later lines override.
client() {
    local name=$1
    shift
    start_servers
    write_config "$name" 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines "$name")" "$@"
}

# raise NAME ADDRESS: the sysop raises ADDRESS's hold in NAME's flag directory with the tool.
raise() {
    mkdir -p "$conf_dir/$1/flags"
    "${tool[@]}" "$2" 1 "$conf_dir/$1/flags" all >/dev/null
}

# over_since NAME LINES TEXT: waits up to 10 s for TEXT in NAME.log after its first LINES, and for
# the process that logged it to end, so that whatever its hooks did is done.
over_since() {
    local i pid
    for ((i = 0; i < 100; i++)); do
        pid=$(since "$1" "$2" | grep -F -- "$3" | tail -n 1 | pid_of)
        [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# no_hold_case NAME CLIENT NODE EVIDENCE CAUSE: a call from CLIENT to NODE (without its domain)
# fails in a way binkd logs as EVIDENCE; nothing is held, and the hook says CAUSE once, at level 2.
no_hold_case() {
    local name=$1 client=$2 node=$3
    poll "$client" "$node"
    expect "$name: it happened ($4)" logged "$4"
    expect "$name: no hold raised" not logged "QUELLNET:"
    expect "$name: no flag" test -z "$(flags_in "$client")"
    expect "$name: no hold file" test -z "$(hold_files "$client")"
    expect "$name: said once at level 2" \
        test "$(said 2 "quellnet: no hold for $node@fidonet: $5")" = 1
    expect "$name: nothing else said" test "$(count "quellnet: ")" = 1
}

scenario_hook_file() {
    expect "the hook compiles under strict and warnings" \
        perl -Mstrict -Mwarnings -c "$hook" 2>/dev/null
    expect "loaded alone, binkd's hooks are the hook file's" perl -e 'require $ARGV[0];
        exit !(\&on_start == \&quellnet_on_start && \&on_call == \&quellnet_on_call
            && \&on_error == \&quellnet_on_error && \&after_session == \&quellnet_after_session)' \
        "$hook"
    out=$(perl -we 'sub on_call { "sysop" } sub after_session { "sysop" } require $ARGV[0];
        print on_call(), " ", after_session(), " ", \&on_error == \&quellnet_on_error ? "ours" : "?",
            " ", \&on_start == \&quellnet_on_start ? "ours" : "?"' "$hook" 2>&1)
    expect "required after a sysop's hooks, they stay, silently, and the rest are ours" \
        test "$out" = "sysop sysop ours ours"
    expect "the default flag directory" test "$(perl -I"$(dirname "$hook")/lib" -MQuellnet::Name \
        -e 'print Quellnet::Name::setting({}, "quellnet_flags")')" = /var/spool/ftn/quellnet
}

# The servers: 2:5020/2 (it also presents 2:5020/5 and 2:5020/6) lists 2:5020/1 without a
# password and 2:5020/3 and 2:5020/8 with one, and raises holds after sessions; 2:5020/12 the same
# with quellnet_when both; a listener that hangs up on every connection. Started once, by the
# first scenario that needs them.
start_servers() {
    [ -z "${port_of[server]-}" ] || return 0
    server_nodes=("node 2:5020/1@fidonet 127.0.0.1:$down_port -"
        "node 2:5020/3@fidonet 127.0.0.1:$down_port secret"
        "node 2:5020/8@fidonet 127.0.0.1:$down_port s3cret")
    server server "2:5020/2@fidonet 2:5020/5@fidonet 2:5020/6@fidonet" "${server_nodes[@]}" \
        "$(hook_lines server session)"
    server both 2:5020/12@fidonet "${server_nodes[@]}" "$(hook_lines both both)"
    start_listener hangup hangup "$(free_port)"
}

# A refused call raises the hold; the next call is skipped by on_call, which writes binkd's hold
# file, and the one after it binkd itself doesn't make.
scenario_refused_call_holds() {
    client failed "perl-var quellnet_when Failed"
    poll failed 2:5020/3
    expect "refused call: binkd says so" \
        logged "connection to 2:5020/3@fidonet failed: Connection refused"
    expect "refused call: the tool's report line logged" \
        logged "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
    local flag hold
    flag=$(flag_of 2:5020/3.0 "$conf_dir/failed/flags")
    hold=$(hold_file_of failed 2:5020/3@fidonet)
    expect "refused call: flag raised" test -f "$flag"
    expect "refused call: binkd's hold file is not written yet" test ! -e "$hold"
    expect "quellnet_when Failed is known" not logged "quellnet_when"
    poll failed 2:5020/3
    expect "held: not called" not_called
    expect "held: binkd skips the call" logged "call aborted by Perl on_call()"
    expect "held: binkd's hold file is the node's in the outbound" \
        test "$hold" = "$conf_dir/failed/out/139c0003.hld"
    local until=$(($(mtime "$flag") + 3600))
    expect "held: one line names the end, the flag and binkd's hold file" test "$(said 1 \
        "quellnet: 2:5020/3@fidonet is held until $(shown $until) by $flag; binkd holds it by $hold")" = 1
    expect "held: the only line of the hook" test "$(count "quellnet:")" = 1
    expect "held: the hold file holds the flag's time and an hour" holds_until "$hold" "$until"
    poll failed 2:5020/3
    expect "binkd holds: the queue is empty" logged "the queue is empty"
    expect "binkd holds: no call" not logged "call to 2:5020/3"
    expect "binkd holds: no process forked" not logged "started client"
    expect "binkd holds: the hook says nothing" not logged "quellnet:"
    expect "binkd holds: its hold file unchanged" holds_until "$hold" "$until"
}

# A flag of 61 minutes holds nothing, one of 59 minutes still holds, one dated 30 days ahead
# holds nothing, and says so.
scenario_flag_age() {
    local flag ahead
    client ages
    raise ages 2:5020/2.0
    flag=$(flag_of 2:5020/2.0 "$conf_dir/ages/flags")
    touch -d '61 minutes ago' "$flag"
    poll ages 2:5020/2
    expect "old flag: called" called
    expect "old flag: the session takes place" logged "done (to 2:5020/2@fidonet, OK"
    touch -d '59 minutes ago' "$flag"
    poll ages 2:5020/2
    expect "flag of 59 minutes: not called" not_called
    expect "flag of 59 minutes: binkd holds it for the minute left" \
        holds_until "$(hold_file_of ages 2:5020/2@fidonet)" "$(($(mtime "$flag") + 3600))"
    ahead=$(flag_of 2:5020/4.0 "$conf_dir/ages/flags")
    touch -d '30 days' "$ahead"
    poll ages 2:5020/4
    expect "flag dated ahead: called" called
    expect "flag dated ahead: the log says why it holds nothing" logged \
        "quellnet: 2:5020/4@fidonet not held: its flag $ahead is dated ahead of the clock ("
    expect "flag dated ahead: ... so it holds nothing" logged "), so it holds nothing"
    expect "flag dated ahead: no hold file" test ! -e "$(hold_file_of ages 2:5020/4@fidonet)"
}

# A call that connects and is broken off holds the node called, once; so does one that tries two
# hosts, the first refusing, the second hanging up.
scenario_broken_off_holds() {
    client broken
    poll broken 2:5020/11
    expect "broken-off call: tried" called
    # binkd reads the close, or a reset when the listener closed with binkd's frames unread
    expect "broken-off call: binkd says so" \
        grep -qE 'connection closed by foreign host|Connection reset by peer' <<<"$log"
    expect "broken-off call: the node called is held, once" \
        test "$(count "QUELLNET: trafic for 2:5020/11 hold (HAT)")" = 1
    expect "broken-off call: no other hold" test "$(count "QUELLNET: trafic")" = 1
    expect "broken-off call: flag raised" test -f "$(flag_of 2:5020/11.0 "$conf_dir/broken/flags")"
    shown[broken]=$log
    poll broken 2:5020/13
    expect "two hosts: both tried" test "$(count "trying 127.0.0.1")" = 2
    expect "two hosts: one hold" test "$(count "QUELLNET: trafic for 2:5020/13 hold (HAT)")" = 1
}

# A remote that accepts the call and never speaks, and one that stops after its first frame, are
# broken off by binkd's timeout (2 s here): each holds the node called, once, and the next call is
# skipped.
scenario_timeout_holds() {
    start_listener silent silent "$(free_port)"
    start_listener stall stall "$(free_port)"
    local name node port flag
    while IFS='|' read -r name node port; do
        client "timeout-$name" "node $node@fidonet 127.0.0.1:${port_of[$port]} -" "timeout 2"
        poll "timeout-$name" "$node"
        expect "$name: called" called
        expect "$name: binkd's timeout ends it ($took s)" logged "timeout!"
        expect "$name: the node called is held, once" \
            test "$(count "QUELLNET: trafic for $node hold (HAT)")" = 1
        expect "$name: no other hold" test "$(count "QUELLNET: trafic")" = 1
        expect "$name: no line says there is no hold" not logged "no hold for"
        flag=$(flag_of "$node.0" "$conf_dir/timeout-$name/flags")
        expect "$name: flag raised" test -f "$flag"
        shown[timeout_$name]=$log
        poll "timeout-$name" "$node"
        expect "$name: the next call is skipped" logged "call aborted by Perl on_call()"
        expect "$name: not called again" not_called
    done <<'EOF'
silent|2:5020/31|silent
stall|2:5020/32|stall
EOF
    stop "${pid_for[silent]}" "${pid_for[stall]}"
}

# A call whose first host refuses and whose second answers had its session: the hold the first
# host's failure raised is lifted.
scenario_failover_lifts() {
    start_servers
    write_config failover 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/2@fidonet 127.0.0.1:$down_port,127.0.0.1:${port_of[server]} -" \
        "$(hook_lines failover)"
    poll failover 2:5020/2
    expect "first host refuses: tried" logged "connection to 2:5020/2@fidonet failed"
    expect "first host refuses: the hold raised" logged "QUELLNET: trafic for 2:5020/2 hold"
    expect "second host answers: the session" logged "done (to 2:5020/2@fidonet, OK"
    expect "second host answers: the hold is lifted" test "$(said 1 "quellnet: 2:5020/2@fidonet \
answered after all: its flag $(flag_of 2:5020/2.0 "$conf_dir/failover/flags") is removed")" = 1
    expect "second host answers: no flag stays" test -z "$(flags_in failover)"
    expect "second host answers: no hold file" test -z "$(hold_files failover)"
}

# A call whose first host refuses and whose second answers as another node: a host answered, so
# the node is reachable, and the hold the refusal raised is lifted; the line says so, and names the
# set-up fault. The next call is made.
scenario_failover_other_node() {
    server otherhost 2:5020/27@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port -"
    write_config otherfail 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/28@fidonet 127.0.0.1:$down_port,127.0.0.1:${port_of[otherhost]} -" \
        "$(hook_lines otherfail)"
    local flag
    flag=$(flag_of 2:5020/28.0 "$conf_dir/otherfail/flags")
    poll otherfail 2:5020/28
    shown[other_node]=$log
    expect "other node: the first host refuses" \
        logged "connection to 2:5020/28@fidonet failed: Connection refused"
    expect "other node: the hold raised" logged "QUELLNET: trafic for 2:5020/28 hold"
    expect "other node: binkd says who answered" logged "remote has no such AKA"
    expect "other node: the hold lifted, as a host answered, and the fault named" test "$(said 1 \
        "quellnet: a host of 2:5020/28@fidonet answered, so its flag $flag is removed; it is not \
the node we called, a set-up fault to mend (Remote has no needed AKA)")" = 1
    expect "other node: no line says there is no hold" not logged "no hold for"
    expect "other node: no flag stays" test -z "$(flags_in otherfail)"
    expect "other node: no hold file" test -z "$(hold_files otherfail)"
    poll otherfail 2:5020/28
    expect "other node: the next call is made" test "$(count "trying 127.0.0.1")" = 2
    stop "${pid_for[otherhost]}"
}

# A call whose first host hangs (its listener's queue is full, so binkd's connect waits) while the
# sysop raises the node's hold by hand; then the first host refuses and the second answers. The
# sysop's hold stays.
scenario_failover_sysop_hold() {
    start_servers
    start_listener stuck full "$(free_port)"
    write_config sysopfail 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/2@fidonet 127.0.0.1:${port_of[stuck]},127.0.0.1:${port_of[server]} -" \
        "$(hook_lines sysopfail)"
    local flag stuck_at
    flag=$(flag_of 2:5020/2.0 "$conf_dir/sysopfail/flags")
    poll_begin sysopfail 2:5020/2
    expect "sysop's hold: binkd tries the first host" \
        wait_for "trying 127.0.0.1 [127.0.0.1]:${port_of[stuck]}" "$conf_dir/sysopfail.log"
    sleep 1 # binkd waits in its connect
    raise sysopfail 2:5020/2.0
    expect "sysop's hold: binkd still waits for the first host when the sysop raises it" \
        test -z "$(since sysopfail "$poll_lines" | grep -F -e connected -e 'failed:')"
    stuck_at=$(mtime "$flag")
    stop "${pid_for[stuck]}"
    poll_end
    shown[sysop_hold]=$log
    expect "sysop's hold: the first host failed" \
        logged "connection to 2:5020/2@fidonet failed: Connection refused"
    expect "sysop's hold: the second host answered" logged "done (to 2:5020/2@fidonet, OK"
    expect "sysop's hold: the flag is still there" test -f "$flag"
    expect "sysop's hold: not lifted" not logged "answered after all: its flag"
    expect "sysop's hold: it says the hold stays" test "$(said 2 "quellnet: 2:5020/2@fidonet \
answered after all; its flag $flag was not made by this call and stays")" = 1
    expect "sysop's hold: the flag still holds" test "$(mtime "$flag")" -ge "$stuck_at"
}

# A third party connects to the server and presents our address, and stays: our call is answered
# busy, which holds nothing.
scenario_intruder_busy() {
    server target 2:5020/21@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port -"
    start_listener intruder intruder "${port_of[target]}" 2:5020/1@fidonet
    expect "intruder: the server takes it for us" \
        wait_for "addr: 2:5020/1@fidonet" "$conf_dir/target.log"
    client intruded "node 2:5020/21@fidonet 127.0.0.1:${port_of[target]} -"
    no_hold_case intruder intruded 2:5020/21 \
        "got M_BSY: No AKAs in common domains or all AKAs are busy" \
        "it answered busy, which anyone can cause (No AKAs in common domains or all AKAs are busy)"
    shown[intruder]=$log
    stop "${pid_for[intruder]}" "${pid_for[target]}"
}

# A server with maxservers 1, whose one slot an idle connection takes: busy again, no hold.
scenario_crowded_busy() {
    server crowded 2:5020/22@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port -" "maxservers 1"
    start_listener idle idle "${port_of[crowded]}"
    expect "crowded: the idle connection has the server's one slot" \
        wait_for "incoming session with 127.0.0.1" "$conf_dir/crowded.log"
    client crowding "node 2:5020/22@fidonet 127.0.0.1:${port_of[crowded]} -"
    no_hold_case crowded crowding 2:5020/22 "got M_BSY: Too many servers" \
        "it answered busy, which anyone can cause (Too many servers)"
    stop "${pid_for[idle]}" "${pid_for[crowded]}"
}

# Our inbound, a 64 KiB file system, fills while the node sends 300 KB: the session fails on our
# side, which holds nothing.
scenario_full_inbound() {
    if ! is_root; then
        skip "full inbound: mounting a 64 KiB tmpfs needs root"
        return
    fi
    local small="$conf_dir/full/small"
    if ! mount_small "$small" 64; then
        fail "full inbound: a 64 KiB tmpfs at $small can't be mounted"
        return
    fi
    mkdir "$small/in" "$small/tmp"
    server sender 2:5020/23@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port -"
    head -c 300000 /dev/urandom >"$work/big.dat"
    echo "$work/big.dat" >"$conf_dir/sender/out/139c0001.flo"
    client full "node 2:5020/23@fidonet 127.0.0.1:${port_of[sender]} -" \
        "inbound $(q "$small/in")" "inbound-nonsecure $(q "$small/in")" "temp-inbound $(q "$small/tmp")"
    no_hold_case "full inbound" full 2:5020/23 "write error: No space left on device" \
        "the session failed, and binkd named no fault of the remote's"
    expect "full inbound: the file was coming" logged "receiving big.dat (300000 byte(s)"
    shown[full]=$log
    stop "${pid_for[sender]}"
}

# Remotes that refuse us or that we refuse: one not the node we called (binkd's BAD_AKA), one with
# another password for us (binkd hears the remote's error), one without CRAM-MD5 where our node
# line demands it (BAD_AUTH). None holds; each is said at level 2.
scenario_refused_set_up() {
    server impostor 2:5020/7@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port -"
    server keyed 2:5020/25@fidonet "node 2:5020/1@fidonet 127.0.0.1:$down_port other"
    start_listener bare bare "$(free_port)" 2:5020/26@fidonet
    client setup "node 2:5020/24@fidonet 127.0.0.1:${port_of[impostor]} -" \
        "node 2:5020/25@fidonet 127.0.0.1:${port_of[keyed]} mine" \
        "node 2:5020/26@fidonet -md 127.0.0.1:${port_of[bare]} mine"
    local name node evidence cause
    while IFS='|' read -r name node evidence cause; do
        no_hold_case "$name" setup "$node" "$evidence" "$cause"
        shown[setup]+=$log$'\n'
    done <<'EOF'
another node answers|2:5020/24|called 2:5020/24@fidonet, but remote has no such AKA|it is not the node we called, a set-up fault to mend (Remote has no needed AKA)
another password|2:5020/25|rerror: Bad password|it refused the session, a set-up fault to mend (Bad password)
no CRAM-MD5|2:5020/26|CRAM-MD5 is not supported by remote|it can't authenticate as our node line asks, a set-up fault to mend (CRAM-MD5 is not supported by remote)
EOF
    stop "${pid_for[impostor]}" "${pid_for[keyed]}" "${pid_for[bare]}"
}

# An outgoing session with passwords on both sides, whose remote also presents 2:5020/5 (listed
# without a password) and 2:5020/6 (not listed): only 2:5020/2 is held, and the server holds
# 2:5020/8, whose password it checked.
scenario_secure_session() {
    start_servers
    rm -f "$conf_dir/server/flags"/*
    local lines
    lines=$(lines_of server)
    write_config secure 2:5020/8@fidonet "$(free_port)" "$(nodes s3cret)" \
        "$(hook_lines secure SESSION)"
    poll secure 2:5020/2
    shown[secure]=$log
    expect "secure session: it took place" logged "done (to 2:5020/2@fidonet, OK"
    expect "secure session: the protected address held" \
        test "$(flags_in secure)" = "$(basename "$(flag_of 2:5020/2.0 "$conf_dir/secure/flags")")"
    expect "secure session: the others named" logged \
        "quellnet: no hold for 2:5020/5@fidonet 2:5020/6@fidonet: no password of theirs was checked"
    expect "secure session: the server's session ends" \
        over_since server "$lines" "QUELLNET: trafic for 2:5020/8 hold"
    expect "secure session: the server holds the caller" \
        test "$(flags_in server)" = "$(basename "$(flag_of 2:5020/8.0 "$conf_dir/server/flags")")"
    poll secure 2:5020/2
    expect "secure session: next poll skipped" logged "call aborted by Perl on_call()"
    poll secure 2:5020/4
    expect "session: the call to 2:5020/4 was tried" called
    expect "session: a failed call raises nothing" test "$(count "QUELLNET:")" = 0
}

# An incoming session that claims 2:5020/3 with a wrong password holds nothing, neither with
# quellnet_when session nor with both.
scenario_claimed_addresses() {
    start_servers
    write_config claim "2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777@fidonet" "$(free_port)" \
        "node 2:5020/2@fidonet 127.0.0.1:${port_of[server]} wrong" \
        "node 2:5020/12@fidonet 127.0.0.1:${port_of[both]} wrong"
    rm -f "$conf_dir/server/flags"/*
    local lines
    lines=$(lines_of server)
    poll claim 2:5020/2
    expect "claimed addresses: the password was wrong" logged "Bad password"
    expect "claimed addresses: the server's session ends" \
        over_since server "$lines" "no hold for 2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777"
    shown[claim]=$(since server "$lines")
    expect "claimed addresses: the server names them" grep -qF "quellnet: no hold for \
2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777@fidonet: no password of theirs was checked in this \
session" <<<"${shown[claim]}"
    expect "claimed addresses: no hold" test -z "$(flags_in server)"
    lines=$(lines_of both)
    poll claim 2:5020/12
    expect "claimed addresses: the second server's session ends" \
        over_since both "$lines" "no hold for 2:5020/1@fidonet 2:5020/3@fidonet 2:5020/777"
    expect "claimed addresses: no hold with both either" test -z "$(flags_in both)"
}

# The tool is started with no descriptor of binkd's but 0, 1 and 2: a stand-in for it lists its
# own (not the one its listing opens) and binkd's, after a secure session in session mode.
scenario_tool_descriptors() {
    local lister="$conf_dir/listing tool"
    cp "$here/binkd_listing_tool.pl" "$lister"
    chmod +x "$lister"
    "$lister" x 7</dev/null >/dev/null
    expect "descriptors: the stand-in sees one it was given" \
        grep -qE '^own 0 1 2( [0-9]+)* 7( |;)' "$lister.out"
    rm -f "$lister.out"
    start_servers
    write_config fds 2:5020/8@fidonet "$(free_port)" "$(nodes s3cret)" \
        "$(hook_lines fds session)" "perl-var quellnet_tool $(q "$lister")"
    poll fds 2:5020/2
    expect "descriptors: the session took place" logged "done (to 2:5020/2@fidonet, OK"
    expect "descriptors: the stand-in ran" logged "quellnet: QUELLNET: listed for 2:5020/2.0 (status 0)"
    local listing
    listing=$(cat "$lister.out" 2>/dev/null)
    expect "descriptors: 0, 1 and 2 only ($listing)" grep -qx 'own 0 1 2; parent .*' <<<"$listing"
    expect "descriptors: binkd had more open" \
        grep -qE '; parent 0 1 2 [0-9]+' <<<"$listing"
}

# A sysop's own hooks file requires ours at its top: its lines and ours show, for the raise, the
# skipped call and (its after_session is ours) the broken-off call.
scenario_sysop_file() {
    start_servers
    write_config sysop 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines sysop)" \
        "perl-hooks $(q "$sysop_hooks")" "perl-var sysop_quellnet $(q "$hook")"
    poll sysop 2:5020/3
    shown[sysop]=$log
    expect "sysop's file: its on_call line" logged "sysop: about to call 2:5020/3@fidonet"
    expect "sysop's file: its on_error line" logged "sysop: error with 2:5020/3@fidonet: "
    expect "sysop's file: the hold raised" \
        logged "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
    poll sysop 2:5020/3
    shown[sysop]+=$'\n'$log
    expect "sysop's file: its line for the skipped call" logged "sysop: about to call 2:5020/3@fidonet"
    expect "sysop's file: the call skipped" logged "call aborted by Perl on_call()"
    expect "sysop's file: binkd's hold file written" \
        test -f "$(hold_file_of sysop 2:5020/3@fidonet)"
    expect "sysop's file: not called" not_called
    poll sysop 2:5020/11
    expect "sysop's file: our after_session holds the broken-off call" \
        logged "QUELLNET: trafic for 2:5020/11 hold (HAT)"
}

# A point's hold file is in its node's .pnt directory, another zone's in the outbound of its zone;
# binkd holds each by it.
scenario_hold_files_elsewhere() {
    client zones
    local address flagged file
    while IFS='|' read -r address flagged file; do
        raise zones "$flagged"
        poll zones "$address"
        expect "$address: skipped" logged "call aborted by Perl on_call()"
        expect "$address: the hook names its hold file" \
            logged "binkd holds it by $conf_dir/zones/$file"
        expect "$address: its hold file written" test -f "$conf_dir/zones/$file"
        poll zones "$address"
        expect "$address: binkd holds it" logged "the queue is empty"
        expect "$address: no call" not logged "started client"
    done <<'EOF'
2:5020/9.1|2:5020/9.1|out/139c0009.pnt/00000001.hld
3:5020/3|3:5020/3.0|out.003/139c0003.hld
EOF
    expect "no other hold file" test "$(hold_files zones | wc -l)" = 2
}

# unwritable_case NAME CLIENT WHY: two calls to 2:5020/3, whose flag holds, each skipped and said.
unwritable_case() {
    local round hold flag
    hold=$(hold_file_of "$2" 2:5020/3@fidonet)
    flag=$(flag_of 2:5020/3.0 "$conf_dir/$2/flags")
    for round in first second; do
        poll "$2" 2:5020/3
        expect "$1: $round call skipped" logged "call aborted by Perl on_call()"
        expect "$1: $round call not made" not_called
        expect "$1: $round call: said why" test "$(said 1 "quellnet: 2:5020/3@fidonet is held \
until $(shown $(($(mtime "$flag") + 3600))) by $flag; binkd's hold file $hold can't be written \
($3), so each call is skipped here")" = 1
    done
    expect "$1: no hold file" test ! -f "$hold"
    expect "$1: no file left beside it" test -z "$(find "$(dirname "$hold")" -name '*.tmp')"
}

# A hold file that can't be written (a directory at its name; an outbound whose file system is
# full) leaves each call to be skipped by the hook, which says why each time.
scenario_hold_file_unwritable() {
    client blocked
    raise blocked 2:5020/3.0
    local hold flag
    hold=$(hold_file_of blocked 2:5020/3@fidonet)
    flag=$(flag_of 2:5020/3.0 "$conf_dir/blocked/flags")
    mkdir "$hold"
    unwritable_case "a directory at its name" blocked "Is a directory"
    if ! is_root; then
        skip "full outbound: mounting a 64 KiB tmpfs needs root"
        return
    fi
    client fullout
    if ! mount_small "$conf_dir/fullout/out" 64; then
        fail "full outbound: a 64 KiB tmpfs can't be mounted"
        return
    fi
    chmod 0755 "$conf_dir/fullout/out" # a tmpfs comes as 1777, where root writes no hold file
    head -c 1M /dev/zero >"$conf_dir/fullout/out/filler" 2>/dev/null
    expect "full outbound: it is full" \
        not sh -c 'printf 1 >"$1"' - "$conf_dir/fullout/out/probe" 2>/dev/null
    rm -f "$conf_dir/fullout/out/probe"
    raise fullout 2:5020/3.0
    unwritable_case "a full outbound" fullout "No space left on device"
}

# on_call_direct DIR: the hook's on_call for 2:5020/3@fidonet, run by perl as binkd would, with
# the flags in DIR/flags and the outbound DIR/out; its log lines and its result.
on_call_direct() { perl "$here/binkd_on_call.pl" "$hook" "$1"; }

# binkd doesn't call a node while its hold file holds, so these run the hook's on_call itself:
# a hold file with a later time stays as it is, one with an earlier time is moved on.
scenario_later_hold_file_kept() {
    local dir="$conf_dir/direct" flag hold
    mkdir -p "$dir/out"
    raise direct 2:5020/3.0
    flag=$(flag_of 2:5020/3.0 "$dir/flags")
    hold="$dir/out/139c0003.hld"
    local later until stamp
    later=$(($(date +%s) + 7200))
    until=$(($(mtime "$flag") + 3600))
    printf %s "$later" >"$hold"
    touch -d '1 minute ago' "$hold"
    stamp=$(mtime "$hold")
    out=$(on_call_direct "$dir")
    expect "later hold file: the call skipped" grep -qx "on_call: 0" <<<"$out"
    expect "later hold file: said" grep -qxF "quellnet: 2:5020/3@fidonet is held until \
$(shown "$until") by $flag; binkd holds it by $hold" <<<"$out"
    expect "later hold file: kept" holds_until "$hold" "$later"
    expect "later hold file: not written" test "$(mtime "$hold")" = "$stamp"
    printf %s "$((until - 600))" >"$hold"
    out=$(on_call_direct "$dir")
    expect "earlier hold file: moved on to the flag's end" holds_until "$hold" "$until"
}

# Only what the tool makes is a hold: a symbolic link, a directory, a FIFO or a file of two names
# at the flag's name leaves every call to be made.
scenario_not_a_flag() {
    client odd
    mkdir "$conf_dir/odd/flags"
    local flag kind round poll_seconds=20 # a hook that opened a FIFO would wait for a writer
    flag=$(flag_of 2:5020/3.0 "$conf_dir/odd/flags")
    touch "$work/elsewhere"
    for kind in link directory fifo 'hard link'; do
        rm -rf "$flag"
        case $kind in
        link) ln -s "$work/elsewhere" "$flag" ;;
        directory) mkdir "$flag" ;;
        fifo) mkfifo "$flag" ;;
        'hard link') ln "$work/elsewhere" "$flag" ;;
        esac
        for round in first second; do
            poll odd 2:5020/3
            expect "$kind at the flag's name: $round call made ($took s)" called
            [ "$kind" != fifo ] || expect "fifo at the flag's name: $round call within the \
deadline of $poll_seconds s" test "$took" -lt "$poll_seconds"
            expect "$kind at the flag's name: $round call not held" not logged "is held until"
        done
        case $kind in
        link) expect "$kind: still one" test -L "$flag" ;;
        directory) expect "$kind: still one" test -d "$flag" -a ! -L "$flag" ;;
        fifo) expect "$kind: still one" test -p "$flag" ;;
        'hard link') expect "$kind: still one" test "$(stat -c %h "$flag")" = 2 ;;
        esac
        expect "$kind: no hold file" test -z "$(hold_files odd)"
    done
}

# A flag directory that others can write (0777) is said to be unsafe when binkd starts and holds
# nothing, not even a flag the tool made in it; a group-writable one (0770) is warned of, and holds.
scenario_flag_directory_modes() {
    client open
    raise open 2:5020/3.0
    chmod 0777 "$conf_dir/open/flags"
    local stamp
    stamp=$(mtime "$(flag_of 2:5020/3.0 "$conf_dir/open/flags")")
    poll open 2:5020/3
    expect "0777: said unsafe at start" test "$(said 1 "quellnet: the flag directory \
$conf_dir/open/flags is writable by others (mode 0777), which is unsafe; no node is held from it")" = 1
    expect "0777: its flag holds nothing" called
    expect "0777: the failed call raises nothing" not logged "QUELLNET:"
    expect "0777: the flag untouched" \
        test "$(mtime "$(flag_of 2:5020/3.0 "$conf_dir/open/flags")")" = "$stamp"
    expect "0777: no hold file" test -z "$(hold_files open)"
    client group
    mkdir "$conf_dir/group/flags"
    chmod 0770 "$conf_dir/group/flags"
    poll group 2:5020/3
    if is_root; then # its group's other users could hold or free any node of root's binkd
        expect "0770, binkd run as root: said unsafe at start" test "$(said 1 "quellnet: the \
flag directory $conf_dir/group/flags is writable by its group (mode 0770), which is unsafe; no node \
is held from it")" = 1
        expect "0770, binkd run as root: the failed call raises nothing" not logged "QUELLNET:"
        return
    fi
    expect "0770: warned of at start" test "$(said 1 "quellnet: warning: the flag directory \
$conf_dir/group/flags is writable by its group (mode 0770)")" = 1
    expect "0770: the failed call raises the hold" logged "QUELLNET: trafic for 2:5020/3 hold"
    poll group 2:5020/3
    expect "0770: the next call is skipped" logged "call aborted by Perl on_call()"
}

# binkd -C reloads an edited configuration by itself, in each of its processes (the server and
# the client manager), each loading the hook file anew and calling no on_start: the start checks
# are said at start once, and after the reload once in each process that reloaded, with the new
# settings.
scenario_reload() {
    write_config reload 2:5020/1@fidonet "$(free_port)" "$(hook_lines reload sometimes)" \
        "rescan-delay 1"
    mkdir -m 0777 "$conf_dir/reload open"
    start_daemon reload -C
    local daemon=$daemon_pid i pid reloaded
    expect "reload: binkd is up" wait_for "servmgr listen" "$conf_dir/reload.log"
    expect "reload: the client manager is up" wait_for "clientmgr started" "$conf_dir/reload.log"
    log=$(cat "$conf_dir/reload.log")
    expect "reload: the start checks said once at start" test "$(count "quellnet: perl-var \
quellnet_when sometimes is not failed, session or both; failed is used")" = 1
    sleep 1 # binkd sees an edit by the file's time, in seconds
    sed -i -e 's/^perl-var quellnet_when .*/perl-var quellnet_when never/' \
        -e "s|^perl-var quellnet_flags .*|perl-var quellnet_flags $(q "$conf_dir/reload open")|" \
        "$conf_dir/reload.cfg"
    for ((i = 0; i < 100; i++)); do
        [ "$(lines_with reload "Reloading configuration")" -ge 2 ] &&
            [ "$(lines_with reload "previous config is no longer in use")" -ge 2 ] && break
        sleep 0.1
    done
    stop "$daemon"
    log=$(cat "$conf_dir/reload.log")
    shown[reload]=$log
    reloaded=$(pids "Reloading configuration")
    expect "reload: both processes reloaded (${reloaded//$'\n'/ })" test "$(wc -w <<<"$reloaded")" = 2
    for pid in $reloaded; do
        log=$(grep -F "[$pid]" "$conf_dir/reload.log" | sed -n '/Reloading configuration/,$p')
        expect "reload, process $pid: the new quellnet_when said once" test "$(said 1 "quellnet: \
perl-var quellnet_when never is not failed, session or both; failed is used")" = 1
        expect "reload, process $pid: the unsafe flag directory said once" test "$(said 1 \
            "quellnet: the flag directory $conf_dir/reload open is writable by others (mode 0777), \
which is unsafe; no node is held from it")" = 1
        expect "reload, process $pid: nothing else of the hook's" test "$(count "quellnet:")" = 2
    done
}

# binkd run as root, in a spool that another account owns as ftn owns /var/spool/ftn: the account
# has replaced the flag directory and the outbound by links to a directory only root may read,
# holding a file of the flag's name. The start says so; no flag is raised or honoured there and no
# hold file written there. With the flags in a safe place and a held node, the hold file is not
# written through the outbound the account redirected.
scenario_root_binkd() {
    if ! is_root || ! command -v useradd >/dev/null; then
        skip "binkd run as root: needs root and useradd to add an account that owns the spool"
        return
    fi
    account=qlnt$$
    if ! useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        --user-group "$account"; then
        fail "binkd run as root: useradd $account"
        account=
        return
    fi
    local uid secret="$work/root only" spool="$conf_dir/rootbinkd" victim flag as_account
    uid=$(id -u "$account")
    as_account=(setpriv --reuid "$account" --regid "$account" --clear-groups)
    chmod 0711 "$work" # the account reaches its spool, not the rest
    mkdir -m 0700 "$secret"
    flag=$(flag_of 2:5020/3.0 "$spool/flags")
    victim="$secret/$(basename "$flag")"
    printf 'root only\n' >"$victim"
    client rootbinkd
    rm -rf "$spool/flags" "$spool/out"
    chown "$account:" "$spool"
    "${as_account[@]}" ln -s "$secret" "$spool/flags"
    "${as_account[@]}" ln -s "$secret" "$spool/out"
    expect "root binkd: the account made the links" test -L "$spool/flags" -a -L "$spool/out"
    poll rootbinkd 2:5020/3
    shown[root]=$log
    expect "root binkd: the flag directory said unsafe at start" test "$(said 1 "quellnet: the \
flag directory $spool/flags lies in $spool, which belongs to another user, uid $uid, who can write \
it (mode 0755), which is unsafe; no node is held from it")" = 1
    expect "root binkd: the outbound said unsafe at start" test "$(said 1 "quellnet: binkd runs as \
root, and the outbound of fidonet $spool/out lies in $spool, which belongs to another user, uid \
$uid, who can write it (mode 0755); no hold file is written in it")" = 1
    expect "root binkd: the refused call raises nothing" not logged "QUELLNET:"
    expect "root binkd: the root file of the flag's name intact" \
        test "$(cat "$victim")" = "root only"
    touch "$victim" # a live flag, had the tool raised it
    poll rootbinkd 2:5020/3
    expect "root binkd: the file of the flag's name holds nothing" called
    expect "root binkd: not held" not logged "is held until"
    # binkd's own poll of the node (a .dlo file) is binkd's, not the hook's
    expect "root binkd: no hold file written where the links lead" \
        test -z "$(find "$secret" -name '*.hld')"
    expect "root binkd: the root file still intact" test "$(cat "$victim")" = "root only"
    # The flags where only root writes, the outbound the account's: the held node's hold file is
    # not written through it, and each call is skipped by the hook.
    client rootsafe
    mkdir -p "$conf_dir/rootsafe spool"
    chown "$account:" "$conf_dir/rootsafe spool"
    "${as_account[@]}" ln -s "$secret" "$conf_dir/rootsafe spool/out"
    rm -rf "$conf_dir/rootsafe/out"
    ln -s "$conf_dir/rootsafe spool/out" "$conf_dir/rootsafe/out"
    raise rootsafe 2:5020/3.0
    poll rootsafe 2:5020/3
    flag=$(flag_of 2:5020/3.0 "$conf_dir/rootsafe/flags")
    expect "root binkd, safe flags: the outbound said unsafe at start" test "$(said 1 "quellnet: \
binkd runs as root, and the outbound of fidonet $conf_dir/rootsafe/out lies in $conf_dir/rootsafe \
spool, which belongs to another user, uid $uid, who can write it (mode 0755); no hold file is \
written in it")" = 1
    expect "root binkd, safe flags: the call skipped" logged "call aborted by Perl on_call()"
    expect "root binkd, safe flags: the hold file not written, and why" test "$(said 1 "quellnet: \
2:5020/3@fidonet is held until $(shown $(($(mtime "$flag") + 3600))) by $flag; binkd's hold file \
$conf_dir/rootsafe/out/139c0003.hld can't be written (its directory $conf_dir/rootsafe/out lies in \
$conf_dir/rootsafe spool, which belongs to another user, uid $uid, who can write it (mode 0755), and \
binkd runs as root), so each call is skipped here")" = 1
    expect "root binkd, safe flags: no hold file written where the link leads" \
        test -z "$(find "$secret" -name '*.hld')"
    expect "root binkd, safe flags: the root file still intact" test "$(cat "$victim")" = "root only"
    chmod 0700 "$work"
    userdel "$account" && account=
}

# Daemons: a client manager rescanning every second skips its held node once, with one level-1
# line, and binkd's hold file keeps it silent after that, while an excluded node is called at each
# rescan; another, whose flag directory can't be made and whose quellnet_when is unknown, says each
# of those once.
scenario_daemons() {
    start_servers
    write_config daemon 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines daemon)" \
        "perl-var quellnet_masks \"all !2:5020/4\"" "rescan-delay 1" "loglevel 6" "conlog 4"
    write_config lost 2:5020/1@fidonet "$(free_port)" "$(nodes -)" "$(hook_lines lost sometimes)" \
        "perl-var quellnet_flags $(q "$conf_dir/no parent/flags")" "rescan-delay 1"
    raise daemon 2:5020/3.0
    : >"$conf_dir/daemon/out/139c0003.clo"
    : >"$conf_dir/daemon/out/139c0004.clo"
    : >"$conf_dir/lost/out/139c0003.clo"
    start_daemon daemon -c
    local daemon=$daemon_pid
    start_daemon lost -c
    local lost=$daemon_pid i
    for ((i = 0; i < 150; i++)); do
        [ "$(lines_with daemon 'call to 2:5020/4@fidonet')" -ge 3 ] &&
            [ "$(lines_with lost 'trying 127.0.0.1')" -ge 2 ] && break
        sleep 0.1
    done
    stop "$daemon" "$lost"
    log=$(cat "$conf_dir/daemon.log")
    shown[daemon]=$log
    local flag
    flag=$(flag_of 2:5020/3.0 "$conf_dir/daemon/flags")
    expect "daemon: rescans call the excluded node each time ($(count 'call to 2:5020/4@'))" \
        test "$(count "call to 2:5020/4@fidonet")" -ge 3
    expect "daemon: one skipped call" test "$(count "call aborted by Perl on_call()")" = 1
    expect "daemon: the held node never called" not logged "call to 2:5020/3@fidonet"
    expect "daemon: one line for it, at level 1" \
        test "$(said_starting 1 "quellnet: 2:5020/3@fidonet is held until ")" = 1
    expect "daemon: no other line for it" test "$(count "quellnet: 2:5020/3@fidonet")" = 1
    expect "daemon: binkd's hold file holds it" \
        holds_until "$(hold_file_of daemon 2:5020/3@fidonet)" "$(($(mtime "$flag") + 3600))"
    expect "daemon: at loglevel 4, once" test "$(grep -c 'quellnet: 2:5020/3@fidonet is held until' \
        "$work/daemon.out")" = 1
    log=$(cat "$conf_dir/lost.log")
    shown[lost]=$log
    expect "daemon, lost directory: called more than once" test "$(count "trying 127.0.0.1")" -ge 2
    expect "daemon, lost directory: said once" test "$(count "quellnet: cannot make the flag directory \
$conf_dir/no parent/flags: No such file or directory; no node is held until it exists")" = 1
    expect "daemon, lost directory: the tool's line each time" test "$(count \
        "Can't create flag for 2:5020/3 (no such file or directory). (status 77)")" -ge 2
    expect "daemon, unknown quellnet_when: said once" test "$(count \
        "quellnet: perl-var quellnet_when sometimes is not failed, session or both; failed is used")" = 1
}

# A tool that sleeps, deaf to TERM, is killed when the hook's limit has passed (10 s, cut to 2 s
# here by the test's own hooks file around ours); one that floods its output is read up to 4 KiB.
scenario_stopped_tools() {
    printf '#!/usr/bin/perl\n$SIG{TERM} = "IGNORE";\nsleep 60;\n' >"$conf_dir/sleeping tool"
    printf '#!/usr/bin/perl\n$| = 1; print "flood " x 100, "\\n" while 1;\n' >"$conf_dir/flooding tool"
    chmod +x "$conf_dir/sleeping tool" "$conf_dir/flooding tool"
    client sleeping "perl-hooks $(q "$short_tool_hooks")" "perl-var quellnet_hook $(q "$hook")" \
        "perl-var quellnet_tool $(q "$conf_dir/sleeping tool")"
    poll sleeping 2:5020/3
    shown[sleeping]=$log
    # 2 s and at most a second more, and binkd's own time: the 10 s of the shipped limit fail it
    expect "sleeping tool: binkd goes on ($took s)" test "$took" -lt 8
    expect "sleeping tool: the stop logged" logged "quellnet: $conf_dir/sleeping tool took more \
than 2 s for 2:5020/3.0 and was stopped; the call goes on"
    expect "sleeping tool: it is gone" test -z "$(pgrep -f -- "$conf_dir/sleeping tool")"
    client flooding "perl-var quellnet_tool $(q "$conf_dir/flooding tool")"
    poll flooding 2:5020/3
    expect "flooding tool: binkd goes on ($took s)" test "$took" -lt 20
    expect "flooding tool: logged, cut, with its end" \
        logged "... (output cut at 4096 bytes) (ended by signal 13); the call goes on"
    expect "flooding tool: the line is bounded" \
        test "$(grep -F 'quellnet:' <<<"$log" | wc -L)" -lt 600
    expect "flooding tool: not waited for" not logged "was stopped"
}

# A node that the masks exclude is never held.
scenario_masks() {
    client masks "perl-var quellnet_masks \"2:5020/* !2:5020/3\""
    poll masks 2:5020/3
    poll masks 2:5020/3
    expect "excluded: called again" called
    expect "excluded: no flag" test -z "$(flags_in masks)"
    expect "excluded: the status is logged" logged "2:5020/3.0 is not selected by the masks (status 1)"
    poll masks 2:5020/4
    expect "not excluded: held" test -f "$(flag_of 2:5020/4.0 "$conf_dir/masks/flags")"
}

# A point and its node have flags of their own: 2:5020/9.1 is not cut, 2:5020/9.0 is.
scenario_points() {
    client points
    poll points 2:5020/9.1
    expect "point: its own flag" test -f "$(flag_of 2:5020/9.1 "$conf_dir/points/flags")"
    expect "point: not the node's" \
        test "$(flags_in points)" = "$(basename "$(flag_of 2:5020/9.1 "$conf_dir/points/flags")")"
    poll points 2:5020/9
    expect "node: not held by its point's flag" called
    expect "node: its flag, named after the cut" test -f "$(flag_of 2:5020/9 "$conf_dir/points/flags")"
}

# A missing tool is logged and the call goes on; a missing flag directory is made (its last
# component only), and one whose parent is missing is said, and the call goes on.
scenario_missing() {
    client notool "perl-var quellnet_tool $(q "$conf_dir/nowhere/quellnet")"
    poll notool 2:5020/3
    expect "missing tool: called" called
    expect "missing tool: logged" logged "cannot run $conf_dir/nowhere/quellnet"
    expect "missing tool: the call goes on" logged "the call goes on"
    client made
    poll made 2:5020/3
    expect "missing directory: made, 0750" test "$(stat -c %a "$conf_dir/made/flags")" = 750
    expect "missing directory: the flag in it" test -f "$(flag_of 2:5020/3.0 "$conf_dir/made/flags")"
    client noparent "perl-var quellnet_flags $(q "$conf_dir/no parent/flags")"
    poll noparent 2:5020/3
    poll noparent 2:5020/3
    expect "missing parent: called again" called
    expect "missing parent: said why" \
        logged "quellnet: cannot make the flag directory $conf_dir/no parent/flags: "
    expect "missing parent: the tool's reason logged" \
        logged "Can't create flag for 2:5020/3 (no such file or directory). (status 77)"
    expect "missing parent: nothing made" test ! -e "$conf_dir/no parent"
}

# The hook's flag path is the file the tool makes for each quellnet_flags form taken; a form not
# taken is said when binkd starts, and a failed call holds nothing. Each text has an address of its
# own, and the directories a wrong reading could name exist, so that a wrong reading shows.
scenario_flags_forms() {
    local forms="$conf_dir/form texts" text address path n=0
    mkdir -p "$forms/x" "$forms/..a/x" "$work/flags"
    while IFS= read -r text; do
        n=$((n + 1))
        address=2:5020/$n.0
        path=$(flag_of "$address" "$forms/$text")
        mkdir -p "$(dirname "$path")"
        "${tool[@]}" "$address" 1 "$forms/$text" all >/dev/null
        expect "flags form [$text]: the hook's path is the tool's flag ($path)" test -f "$path"
        rm -f "$path"
    done <<'EOF'
with blank
with blank/
x.y/flags.d
x.HLD/
dotted/.HLD
dotted/.Hat
.dot/
.dot
.a.b
a..b
a.
EOF
    expect "flags forms: no other file made" test -z "$(find "$forms" -type f)"
    client forms
    while IFS= read -r text; do
        sed -i '/^perl-var quellnet_flags /d' "$conf_dir/forms.cfg"
        echo "perl-var quellnet_flags $(q "$text")" >>"$conf_dir/forms.cfg"
        poll forms 2:5020/3
        expect "flags form [$text] not taken: said at start" test "$(said 1 "quellnet: perl-var \
quellnet_flags $text is not an absolute directory, optionally followed by /.EXT; no node is held")" = 1
        expect "flags form [$text] not taken: the call made" called
        expect "flags form [$text] not taken: nothing raised" not logged "QUELLNET:"
    done <<EOF
flags
./flags
$forms//x
$forms/./x
$forms/../forms/x
$forms/x/.
$forms/x/..
$forms/x/...
$forms/..a
$forms/..a/x
EOF
    expect "flags forms not taken: nothing held" \
        test -z "$(find "$forms" "$work/flags" -type f)$(hold_files forms)"
}

# The hook's naming rule is the tool's: generated addresses, in a plain flag directory and in one
# that names the extension.
scenario_names() {
    mkdir -p names
    # the hook's names of them all at once, every second one with the extension named
    perl "$here/binkd_names.pl" "$hook" "$work/names" >named
    local mismatches=0 address dir flag
    while IFS='|' read -r address dir flag; do
        "${tool[@]}" "$address" 1 "$dir" all >/dev/null
        if [ -f "$flag" ]; then rm "$flag"; else mismatches=$((mismatches + 1)); fi
    done <named
    expect "300 addresses: all named" test "$(wc -l <named)" = 300
    expect "300 addresses: the hook names every flag the tool raised" test "$mismatches" = 0
    expect "300 addresses: no other flag" test -z "$(ls names)"
    expect "binkd's addresses in the tool's form" test "$(perl -I"$(dirname "$hook")/lib" \
        -MQuellnet::Name -e 'print join " ", map { Quellnet::Name::address($_) } @ARGV' \
        2:5020/2@fidonet 2:5020/2.1@fidonet 2:5020/2)" = "2:5020/2.0 2:5020/2.1 2:5020/2.0"
}

# No binkd run logged a Perl error or a perl warning.
check_logs_clean() {
    local cfg names=()
    for cfg in "$conf_dir"/*.cfg; do names+=("$(basename "$cfg" .cfg)"); done
    no_perl_trouble "${names[@]}"
}

# With QUELLNET_BINKD_SHOW set, the log lines of the main cases above, for whoever reads them.
show_logs() {
    [ -n "${QUELLNET_BINKD_SHOW-}" ] || return 0
    local name
    for name in sysop claim secure broken timeout_silent timeout_stall sysop_hold other_node \
        intruder full setup sleeping daemon lost reload root; do
        printf '==== %s\n%s\n' "$name" "${shown[$name]-}"
    done
}

# Nothing is left running: the servers and listeners are stopped by their process ids, the
# clients ended.
check_nothing_left() {
    stop_all
    expect "no binkd left running" test -z "$(pgrep -f -- "$work/" || true)"
}

# Without binkd, the scenarios that need only perl and the tool run, of those named or of all.
if ! command -v binkd >/dev/null; then
    skip "binkd is not installed: only the scenarios without binkd run"
    run_scenarios_among "hook_file names later_hold_file_kept" "$0" "$@"
    finish
    exit
fi
run_scenarios "$0" "$@"
check_logs_clean
show_logs
check_nothing_left
finish
