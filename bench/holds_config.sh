#!/usr/bin/env bash
# quellnet-holds reading large binkd configurations: seconds and peak memory for each kind, and
# binkd -d on the largest domain list for scale.
# Usage: bench/holds_config.sh [HOLDS]   (HOLDS: the quellnet-holds to measure, by default the
# checkout's)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
holds=${1:-$here/../binkd/quellnet-holds}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/flags" "$work/outb" "$work/chain"
cat >"$work/head.cfg" <<EOF
domain fidonet $work/outb 2
address 2:5020/1@fidonet
perl-var quellnet_flags $work/flags
node 2:5020/2 -
EOF

# measure NAME CONFIGURATION [SECONDS]: one run, its status, seconds and peak memory (with GNU
# time, Debian's package time); stopped after SECONDS when given.
measure() {
    local run=() start end status rss='?'
    [ -x /usr/bin/time ] && run=(/usr/bin/time -f %M -o "$work/rss")
    [ $# -gt 2 ] && run+=(timeout "$3")
    start=$EPOCHREALTIME
    status=0
    "${run[@]}" "$holds" -c "$2" >/dev/null 2>"$work/err" || status=$?
    end=$EPOCHREALTIME
    [ -s "$work/rss" ] && rss=$(tail -n 1 "$work/rss")
    printf '%-44s %6s s %7s KiB  status %s  %s\n' "$1" \
        "$(perl -e 'printf "%.2f", $ARGV[1] - $ARGV[0]' "$start" "$end")" "$rss" "$status" \
        "$(head -c 100 "$work/err" | head -n 1)"
}

{ cat "$work/head.cfg"; perl -e 'print "perl-var x ", "\\x41" x 800_000, "\n"'; } >"$work/escapes.cfg"
measure '800,000 \x41 escapes on one line' "$work/escapes.cfg"

perl "$here/holds_config.pl" chain "$work/chain"
{ cat "$work/head.cfg"; echo "include $work/chain/1.inc"; } >"$work/chain.cfg"
measure 'a chain of 20,000 includes' "$work/chain.cfg"

{ cat "$work/head.cfg"; head -c 100000000 /dev/zero; } >"$work/zeros.cfg"
measure '100 MB of NUL bytes' "$work/zeros.cfg"
measure '/dev/zero for 5 s (binkd reads it forever)' /dev/zero 5

{ cat "$work/head.cfg"; perl "$here/holds_config.pl" nodes; } >"$work/nodes.cfg"
measure '100,000 node lines with options, listed' "$work/nodes.cfg"

perl "$here/holds_config.pl" domains >"$work/domains.cfg"
measure '40,000 domains and nodes, listed' "$work/domains.cfg"
# binkd 1.1a's own reading of the same, for scale: it is quadratic in the domain lines.
if command -v binkd >/dev/null; then
    start=$EPOCHREALTIME
    binkd -d "$work/domains.cfg" >/dev/null 2>&1 || true
    printf '%-44s %6s s\n' '40,000 domains and nodes, binkd -d' \
        "$(perl -e 'printf "%.2f", $ARGV[1] - $ARGV[0]' "$start" "$EPOCHREALTIME")"
fi
