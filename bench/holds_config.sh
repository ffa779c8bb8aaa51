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

perl -e 'for my $i (1 .. 20_000) {
    open my $out, ">", "$ARGV[0]/$i.inc" or die;
    print {$out} $i < 20_000 ? "include $ARGV[0]/" . ($i + 1) . ".inc\n" : "node 2:5020/3 -\n";
    close $out or die }' "$work/chain"
{ cat "$work/head.cfg"; echo "include $work/chain/1.inc"; } >"$work/chain.cfg"
measure 'a chain of 20,000 includes' "$work/chain.cfg"

{ cat "$work/head.cfg"; head -c 100000000 /dev/zero; } >"$work/zeros.cfg"
measure '100 MB of NUL bytes' "$work/zeros.cfg"
measure '/dev/zero for 5 s (binkd reads it forever)' /dev/zero 5

{ cat "$work/head.cfg"; perl -e 'for my $i (1 .. 100_000) {
    printf "node -md %d:%d/%d.%d\@fidonet -pipe \"nc *H *I\" host%d.example:24554 pw%d i\n",
        1 + $i % 6, $i % 30000, $i % 997, $i % 3, $i, $i }'; } >"$work/nodes.cfg"
measure '100,000 node lines with options, listed' "$work/nodes.cfg"

perl -e 'print "domain fidonet /nonexistent/outb 2\naddress 2:5020/1\@fidonet\n";
    printf "domain d%d /nonexistent/o%d %d\nnode %d:1/%d\@d%d -\n", $_, $_, $_ + 3, $_ + 3, $_, $_
        for 1 .. 40_000' >"$work/domains.cfg"
measure '40,000 domains and nodes, listed' "$work/domains.cfg"
# binkd 1.1a's own reading of the same, for scale: it is quadratic in the domain lines.
if command -v binkd >/dev/null; then
    start=$EPOCHREALTIME
    binkd -d "$work/domains.cfg" >/dev/null 2>&1 || true
    printf '%-44s %6s s\n' '40,000 domains and nodes, binkd -d' \
        "$(perl -e 'printf "%.2f", $ARGV[1] - $ARGV[0]' "$start" "$EPOCHREALTIME")"
fi
