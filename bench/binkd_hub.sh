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
perl - "$work/binkd.log" "$work/out" "$work/flags" "$links" "$net" <<'PERL'
# The figures of the log and the outbound, and the goals; exits 1 when a goal is not met.
use strict;
use warnings;
use Compress::Zlib qw(crc32);

my ($log, $outbound, $flags, $links, $net) = @ARGV;
my (%node_of, %raises, %skips, %hook_lines, %named, %kinds);
my ($lines, $start, $now, $last_raise, $last_skip) = (0, undef, 0, 0, 0);
open my $in, '<', $log or die "no log $log: $!\n";
while (my $line = <$in>) {
    $lines++;
    chomp $line;
    my ($h, $m, $s, $pid, $text) =
        $line =~ /\A.\s?\d+ \w+ (\d\d):(\d\d):(\d\d) \[(\d+)\] (.*)\z/s;
    if (!defined $text) {
        $kinds{$line =~ /\S/ ? '(other)' : '(blank)'}++;
        next;
    }
    $now = ($h * 60 + $m) * 60 + $s;
    $start = $now unless defined $start;
    $now += 86400 if $now < $start; # past midnight
    $now -= $start;
    my $kind = $text;
    $kind =~ s{\d+:\d+/\d+(?:\.\d+)?(?:\@\w+)?}{ADDR}g;
    $kind =~ s{\d\d/\d\d(?:/\d{4})? \d\d:\d\d:\d\d}{TIME}g;
    $kind =~ s{(?<![\w.])(?:/[^\s;'/]+)+}{PATH}g;
    $kind =~ s{\d+}{N}g;
    $kinds{$kind}++;

    # Which node a line is about: a call process names its node first (its .csy, "call to", the
    # hook's lines), and process ids come again once the manager has reaped one.
    if ($text =~ m{\Acreated \S*/([0-9a-f]{4})([0-9a-f]{4})\.csy\z}) {
        $node_of{$pid} = sprintf '2:%d/%d', hex $1, hex $2;
    } elsif ($text =~ m{\A(?:call to|quellnet: )(\d+:\d+/\d+)\@\S+ }) {
        $node_of{$pid} = $1;
    } elsif ($text =~ /\Arc\((\d+)\)=/) {
        delete $node_of{$1};
        next;
    }
    my $node = $node_of{$pid};
    next unless defined $node;
    if ($text =~ /\Aquellnet: .*\(status 0\)\z/) {
        $raises{$node}++;
        $last_raise = $now;
        next;
    }
    next unless $raises{$node};
    if ($text eq 'call aborted by Perl on_call()') {
        $skips{$node}++;
        $last_skip = $now;
    }
    next unless $text =~ /\Aquellnet: /;
    $hook_lines{$node}++;
    $named{$node} = [$1, $2] if $text =~ / by (\S+); binkd holds it by (\S+)\z/;
}
close $in;

my ($held, $once, $max_raises) = (0, 0, 0);
my ($max_skips, $all_skips, $max_hook, $all_hook) = (0, 0, 0, 0);
my ($files, $right, $wrong, $missing, $misnamed) = (0, 0, 0, 0, 0);
for my $n (1 .. $links) {
    my $node = "2:$net/$n";
    my $flag = sprintf '%s/%08x.hat', $flags, ~crc32($node) & 0xFFFFFFFF;
    my $raised = $raises{$node} || 0;
    my @flag = lstat $flag;
    $held++ if $raised && @flag;
    $once++ if $raised == 1;
    $max_raises = $raised if $raised > $max_raises;
    my ($skipped, $said) = ($skips{$node} || 0, $hook_lines{$node} || 0);
    $max_skips = $skipped if $skipped > $max_skips;
    $all_skips += $skipped;
    $max_hook = $said if $said > $max_hook;
    $all_hook += $said;
    my $file = sprintf '%s/%04x%04x.hld', $outbound, $net, $n;
    $misnamed++ if $named{$node} && ($named{$node}[0] ne $flag || $named{$node}[1] ne $file);
    if (!open my $hold, '<', $file) {
        $missing++;
    } else {
        local $/;
        my $content = <$hold>;
        $files++;
        if (@flag && defined $content && $content eq $flag[9] + 3600) { $right++ } else { $wrong++ }
    }
}

printf "%-58s %9d\n", 'total log lines', $lines;
printf "%-58s %9s\n", 'seconds from the start to the last raise', "+$last_raise";
printf "%-58s %9s\n", 'seconds from the start to the last skipped call', "+$last_skip";
printf "%-58s %9d of %d\n", 'nodes held (a raise logged, its flag there)', $held, $links;
printf "%-58s %9d (%d nodes exactly once)\n", 'holds raised per node (max)', $max_raises, $once;
printf "%-58s %9d %9d\n", "after a node's raise: skipped calls (max, total)", $max_skips, $all_skips;
printf "%-58s %9d %9d\n", "after a node's raise: hook lines (max, total)", $max_hook, $all_hook;
printf "%-58s %9d (content flag mtime + 3600: %d, other: %d, missing: %d)\n",
    "binkd's hold files", $files, $right, $wrong, $missing;
printf "%-58s %9d\n", "hook lines naming another flag or hold file", $misnamed;
print "log lines by kind:\n";
printf "%9d  %s\n", $kinds{$_}, $_ for sort { $kinds{$b} <=> $kinds{$a} || $a cmp $b } keys %kinds;

my @goals = (
    ['every node held exactly once', $once == $links && $held == $links],
    ['after its raise, a held node costs at most one skipped call and one hook line',
        $max_skips <= 1 && $max_hook <= 1],
    ["every held node has binkd's hold file with the flag's end time",
        $right == $links && $misnamed == 0],
);
my $met = 1;
for my $goal (@goals) {
    printf "goal: %s: %s\n", $goal->[0], $goal->[1] ? 'met' : 'NOT met';
    $met &&= $goal->[1];
}
exit($met ? 0 : 1);
PERL
