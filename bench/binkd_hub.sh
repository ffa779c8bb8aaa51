#!/usr/bin/env bash
# Hub benchmark of the binkd hook: a binkd client manager calls LINKS nodes that all refuse, and
# the log shows what each held node costs once its hold is raised; the goals are checked.
# Usage: bench/binkd_hub.sh [LINKS] [SECONDS]   (1500 links and 75 s unless given; the tool is
# $QUELLNET_TOOL, else the Release build in build/binkd-hub of this checkout)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/lib.sh
. "$here/../tests/lib.sh"
links=${1:-1500}
seconds=${2:-75}
net=5020 # the nodes are 2:5020/1 to 2:5020/LINKS
if ! [[ $links =~ ^[1-9][0-9]*$ ]] || [ "$links" -gt 65535 ] || ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bench/binkd_hub.sh [LINKS (1 to 65535)] [SECONDS]" >&2
    exit 2
fi
if ! command -v binkd >/dev/null; then
    skip "binkd is not installed"
    finish || exit # 125: skipped, or 1 under CI=true
fi
hook=$here/../binkd/quellnet.pl
if [ -n "${QUELLNET_TOOL-}" ]; then
    use_tool "$QUELLNET_TOOL"
else
    cmake -S "$here/.." -B "$here/../build/binkd-hub" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$here/../build/binkd-hub" --target quellnet >/dev/null
    use_tool "$here/../build/binkd-hub/quellnet"
fi

manager=
children=()
# binkd is stopped by its process id, and the calls it started are let end, before the figures.
stop_binkd() {
    [ -n "$manager" ] || return 0
    local pid i
    read -ra children < <(pgrep -d ' ' -P "$manager") || true
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
    manager=
    for pid in "${children[@]}"; do
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
}
before_cleanup() { stop_binkd; }
enter_work_dir
mkdir out in tmp flags

port=$(free_port) # nothing listens here: every call is refused at once
# loglevel 6 shows every line of the hook's and each call's .csy, which names the node of a
# process. maxclients (100 unless set) is twice the links, so that one rescan can call them all
# while calls of the last one still end. call-delay (1m unless set) is a rescan's, so that a call
# binkd puts off comes with the next rescan (with 1m, a run saw a node's second call 60 s late).
# binkd's own try and hold stay off (0 unless set), so that only the hook holds.
settings=(
    "loglevel 6"
    "rescan-delay 2"
    "maxclients $((2 * links))"
    "call-delay 2"
)
{
    echo "domain fidonet $work/out 2"
    echo "address 2:5000/1@fidonet"
    echo "sysname hub"
    echo "sysop bench"
    echo "location loopback"
    echo "nodeinfo 115200,TCP,BINKP"
    echo "log $work/binkd.log"
    echo "inbound $work/in"
    echo "inbound-nonsecure $work/in"
    echo "temp-inbound $work/tmp"
    echo "iport $(free_port)"
    echo "oport $port"
    printf '%s\n' "${settings[@]}"
    echo "perl-hooks $hook"
    echo "perl-strict"
    echo "perl-var quellnet_flags $work/flags"
    echo "perl-var quellnet_tool $binary"
    for ((n = 1; n <= links; n++)); do
        echo "node 2:$net/$n@fidonet 127.0.0.1:$port -"
        : >"out/$(printf '%04x%04x' "$net" "$n").clo" # a poll: binkd calls the node
    done
} >binkd.cfg

binkd -c binkd.cfg >binkd.out 2>&1 &
manager=$!
sleep "$seconds"
if ! kill -0 "$manager" 2>/dev/null; then
    echo "binkd ended before the time was up:" >&2
    cat binkd.out binkd.log >&2
    exit 1
fi
stop_binkd

printf '%s, client manager (binkd -c), %d links refusing on 127.0.0.1:%d, %d s\n' \
    "$(binkd -v 2>&1 | head -n 1)" "$links" "$port" "$seconds"
# The settings as binkd read them, its defaults included.
printf 'settings: %s\n' "$(binkd -d binkd.cfg 2>/dev/null |
    awk '$1 ~ /^(loglevel|rescan-delay|call-delay|maxclients|try|hold)$/ { printf "%s%s %s", s, $1, $2; s = ", " }')"
perl "$here/binkd_hub_figures.pl" "$work/binkd.log" "$work/out" "$work/flags" "$links" "$net"
