#!/usr/bin/perl
# The figures of the log and the outbound, and the goals; exits 1 when a goal is not met.
# Usage: perl binkd_hub_figures.pl LOG OUTBOUND FLAGS LINKS NET
use strict;
use warnings;
use Compress::Zlib qw(crc32);

my ($log, $outbound, $flags, $links, $net) = @ARGV;
my (%node_of, %raises, %skips, %hook_lines, %named, %kinds);
my ($lines, $start, $now, $last_raise, $last_skip) = (0, undef, 0, 0, 0);
open my $in, '<', $log or die "no log $log: $!\n";
my @log_lines = <$in>;
close $in;
for my $line (@log_lines) {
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
        close $hold;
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
