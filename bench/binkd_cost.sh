#!/usr/bin/env bash
# Cost benchmark of the binkd hook: CPU, memory and wall time that the hook adds to binkd, against
# binkd without hooks (A), with a hooks file of only "1;" (B) and with one whose four hooks only
# return (D); the goals are checked.
# Usage: bench/binkd_cost.sh [-r ROUNDS] [-s SESSIONS] [-c CALLS] [-n NODES] [-w SECONDS] [-k HOOK] [-x]
#   -r ROUNDS    rounds, each taking A, B, D and C in turn (7)
#   -s SESSIONS  sessions per configuration and round, each a binkd -p sending 1 KiB (200)
#   -c CALLS     refused calls of C per round, timed to the tool's report line (20)
#   -n NODES     held nodes of the rescan figure (1000)
#   -w SECONDS   seconds of rescans watched per round (10)
#   -k HOOK      C's hooks file ($QUELLNET_HOOK, else binkd/quellnet.pl of this checkout)
#   -x           figures only: the goals are not judged, and the status says only that it ran
# The tool is $QUELLNET_TOOL, else the Release build in build/binkd-cost of this checkout.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/lib.sh
. "$here/../tests/lib.sh"
# shellcheck source=../tests/binkd_lib.sh
. "$here/../tests/binkd_lib.sh"

usage() {
    sed -n 's/^# \{0,1\}//; 4,12p' "$here/binkd_cost.sh" >&2
    exit 2
}
rounds=7 sessions=200 calls=20 nodes=1000 window=10 judge=1
hook_c=${QUELLNET_HOOK:-$here/../binkd/quellnet.pl}
while getopts 'r:s:c:n:w:k:x' option; do
    case $option in
    r) rounds=$OPTARG ;;
    s) sessions=$OPTARG ;;
    c) calls=$OPTARG ;;
    n) nodes=$OPTARG ;;
    w) window=$OPTARG ;;
    k) hook_c=$OPTARG ;;
    x) judge=0 ;;
    *) usage ;;
    esac
done
[ $OPTIND -gt $# ] || usage
for count in "$rounds" "$sessions" "$calls" "$nodes" "$window"; do
    [[ $count =~ ^[1-9][0-9]*$ ]] || usage
done
[ "$nodes" -le 65535 ] || usage
if ! [ -f "$hook_c" ] || ! [ -r "$hook_c" ]; then
    echo "no hooks file $hook_c" >&2
    exit 2
fi
hook_c=$(absolute "$hook_c")

if ! command -v binkd >/dev/null; then
    skip "binkd is not installed"
    finish || exit # 125: skipped, or 1 under CI=true
fi
if ! [ -r /proc/self/schedstat ] || ! [ -r /proc/self/smaps_rollup ]; then
    skip "the kernel has no /proc/PID/schedstat or smaps_rollup"
    finish || exit
fi
if [ -n "${QUELLNET_TOOL-}" ]; then
    use_tool "$QUELLNET_TOOL"
else
    cmake -S "$here/.." -B "$here/../build/binkd-cost" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$here/../build/binkd-cost" --target quellnet >/dev/null
    use_tool "$here/../build/binkd-cost/quellnet"
fi

# measure: the Perl that measures: CPU and memory of a process, timed polls and refused calls,
# rescans, and the summary with the goals.
measure=$here/binkd_cost_measure.pl

before_cleanup() { stop_all; }
enter_work_dir
conf_dir=$work log_dir=$work binkd_run=() hook_tool=$binary
load_before=$(uptime | sed 's/.*load average: //')
echo '1;' >empty.pl
for name in on_start on_call on_error after_session; do echo "sub $name { return 1 }"; done >subs.pl
echo '1;' >>subs.pl
head -c 1024 /dev/urandom >file.bin
refusing=$(free_port) # nothing listens here: a call is refused at once
: >results

# perl_lines CONFIG NAME: the hook lines of configuration CONFIG (A, B, D, C) for NAME, one a line.
perl_lines() {
    case $1 in
    A) ;;
    B) hook=$work/empty.pl hook_lines "$2" ;;
    D) hook=$work/subs.pl hook_lines "$2" ;;
    C) hook=$hook_c hook_lines "$2" ;;
    esac
}

# Each configuration X has a server sX (2:5020/2) and a client cX (2:5020/1) that sends it file.bin.
for config in A B D C; do
    port=$(free_port)
    mapfile -t lines < <(perl_lines "$config" "s$config")
    write_config "s$config" 2:5020/2@fidonet "$port" "${lines[@]}"
    mapfile -t lines < <(perl_lines "$config" "c$config")
    write_config "c$config" 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/2@fidonet 127.0.0.1:$port -" "${lines[@]}"
done
# rC calls 2:5020/3 where nothing listens; its level 1 and 2 lines go to standard error as well.
mapfile -t lines < <(perl_lines C rC)
write_config rC 2:5020/1@fidonet "$(free_port)" "node 2:5020/3@fidonet 127.0.0.1:$refusing -" \
    "conlog 2" "${lines[@]}"
# Two client managers call NODES nodes that refuse: hC holds them by the hook C, hO by binkd's
# own try and hold. They rescan every second, and call a node again after a second; binkd's
# default maxclients, 100, keeps the calls that make the holds to 100 at once.
for name in hC hO; do
    if [ "$name" = hC ]; then
        mapfile -t lines < <(perl_lines C hC)
    else
        lines=("try 1" "hold 1h")
    fi
    write_config "$name" 2:5000/1@fidonet "$refusing" "rescan-delay 1" "call-delay 1" "${lines[@]}"
    for ((n = 1; n <= nodes; n++)); do
        echo "node 2:5020/$n@fidonet 127.0.0.1:$refusing -"
        : >"$name/out/$(printf '%04x%04x' 5020 "$n").clo" # a poll: binkd calls the node
    done >>"$name.cfg"
done


# no_children PID: waits up to 10 s until PID has no child left, reaped ones included.
no_children() {
    local i
    for ((i = 0; i < 200; i++)); do
        pgrep -P "$1" >/dev/null || return 0
        sleep 0.05
    done
    echo "binkd $1 still has children after 10 s" >&2
    return 1
}

# sessions ROUND CONFIG: SESSIONS sessions from cCONFIG to a fresh daemon sCONFIG, each sending
# file.bin, and their figures into results.
sessions() {
    local server=s$2 client=c$2 pid before after figures memory
    start_daemon "$server" -s
    pid=$daemon_pid
    wait_for 'servmgr listen' "$log_dir/$server.log" ||
        { echo "binkd -s $server.cfg did not listen" >&2; cat "$server.out" >&2; exit 1; }
    perl "$measure" settle "$pid"
    before=$(perl "$measure" cpu "$pid")
    figures=$(perl "$measure" polls "$sessions" "$client.cfg" 2:5020/2 \
        "$client/out/139c0002.flo" "$work/file.bin" "$server/in/file.bin")
    no_children "$pid"
    perl "$measure" settle "$pid"
    after=$(perl "$measure" cpu "$pid")
    memory=$(perl "$measure" memory "$pid")
    echo "session $1 $2 $figures $before $after $sessions $memory" >>results
    stop "$pid" || true # binkd ends by the signal
}

# rescans: the managers make their holds, then are watched while they rescan, a window a round.
rescans() {
    local name pids=() i held figures
    for name in hC hO; do
        start_daemon "$name" -c
        pids+=("$daemon_pid")
    done
    for ((i = 0; ; i++)); do
        held=0
        for name in hC hO; do
            [ "$(find "$name/out" -name '*.hld' | wc -l)" -lt "$nodes" ] || held=$((held + 1))
        done
        [ "$held" -lt 2 ] || break
        if [ "$i" -ge $((1200 + nodes)) ]; then
            echo "after $((i / 10)) s, not every node is held:" \
                "hC $(find hC/out -name '*.hld' | wc -l), hO $(find hO/out -name '*.hld' | wc -l)" >&2
            exit 1
        fi
        sleep 0.1
    done
    for i in "${pids[@]}"; do no_children "$i"; done
    for ((i = 1; i <= rounds; i++)); do
        figures=$(perl "$measure" rescans "$window" "${pids[@]}" -- hC.log hO.log)
        echo "rescan $i $figures" >>results
    done
    stop "${pids[@]}" || true
}

for ((round = 1; round <= rounds; round++)); do
    for config in A B D C; do sessions "$round" "$config"; done
    gaps=$(perl "$measure" refused "$calls" rC.cfg 2:5020/3 rC/out rC/flags)
    echo "refused $round $gaps" >>results
done
rescans

printf '%s on 127.0.0.1: %d rounds of %d sessions and %d refused calls, A, B, D and C in turn in each\n' \
    "$(binkd -v 2>&1 | head -n 1)" "$rounds" "$sessions" "$calls"
printf 'A: no perl-hooks; B: perl-hooks of a file holding only "1;"; D: one whose four hooks only return;\n'
printf 'C: perl-hooks %s\n' "$hook_c"
printf 'load average at the start: %s; at the end: %s\n' "$load_before" \
    "$(uptime | sed 's/.*load average: //')"
perl "$measure" summary results "$judge" "$nodes" "$window"
