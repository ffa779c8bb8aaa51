#!/usr/bin/perl
# The measurements of bench/binkd_cost.sh, from the kernel's accounting and binkd's own output.
use strict;
use warnings;
use POSIX qw(sysconf _SC_CLK_TCK);
use Time::HiRes qw(time sleep);

my $binkd_seconds = 60; # the longest one binkd -p may take before it is killed
my $sample_seconds = 0.02; # how often a watched manager's run time is read

my %commands = (cpu => \&cpu, memory => \&memory, settle => \&settle, polls => \&polls,
    refused => \&refused, rescans => \&rescans, summary => \&summary);
my $command = shift @ARGV;
die "usage: measure.pl cpu|memory|settle|polls|refused|rescans|summary ARGS...\n"
    unless defined $command && $commands{$command};
# A run that went wrong ends with status 1 and why, as a missed goal does.
if (!eval { $commands{$command}->(@ARGV); 1 }) {
    print {*STDERR} $@;
    exit 1;
}
exit 0;

sub read_file {
    my ($file) = @_;
    open my $in, '<', $file or die "cannot read $file: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}

sub write_file {
    my ($file, $text) = @_;
    open my $out, '>', $file or die "cannot write $file: $!\n";
    print {$out} $text;
    close $out or die "cannot write $file: $!\n";
    return;
}

sub median {
    my (@values) = @_;
    my @sorted = sort { $a <=> $b } @values;
    return 'nan' unless @sorted;
    my $middle = int(@sorted / 2);
    return @sorted % 2 ? $sorted[$middle] : ($sorted[$middle - 1] + $sorted[$middle]) / 2;
}

# The value below which a share of the sorted values lies (the nearest rank).
sub percentile {
    my ($share, @values) = @_;
    my @sorted = sort { $a <=> $b } @values;
    return 'nan' unless @sorted;
    my $rank = int($share * @sorted + 0.999_999);
    return $sorted[$rank < 1 ? 0 : $rank - 1];
}

# cpu PID: the CPU time of the process and of the children it reaped, in ms, and their page
# faults (/proc/PID/stat): a count that, unlike the time, hardly varies from run to run.
sub cpu {
    my ($pid) = @_;
    my ($rest) = read_file("/proc/$pid/stat") =~ /\)\s+(.*)\z/s or die "no stat of $pid\n";
    my @field = split ' ', $rest; # from the third field, the state
    my $ticks = $field[11] + $field[12] + $field[13] + $field[14]; # utime stime cutime cstime
    printf "%.1f %d\n", $ticks * 1000 / sysconf(_SC_CLK_TCK), $field[7] + $field[8]; # minflt cminflt
    return;
}

# memory PID: the process's private memory that it has written, in kB. Its private clean pages
# are left out: they are files' pages (binkd's, libperl's) that no other process maps just then,
# which comes and goes with whatever else runs on the machine.
sub memory {
    my ($pid) = @_;
    my ($kb) = read_file("/proc/$pid/smaps_rollup") =~ /^Private_Dirty:\s+(\d+) kB/m
        or die "no Private_Dirty of $pid\n";
    print "$kb\n";
    return;
}

# Starts binkd with the arguments, its standard error to the handle given or /dev/null; returns
# its process id. wait_binkd waits for it, at most $binkd_seconds, and returns its wait status.
sub start_binkd {
    my ($errors, @arguments) = @_;
    my $pid = fork;
    die "cannot fork: $!\n" unless defined $pid;
    if ($pid == 0) {
        open STDIN, '<', '/dev/null' or die "no /dev/null: $!\n";
        open STDOUT, '>', '/dev/null' or die "no /dev/null: $!\n";
        if (defined $errors) {
            open STDERR, '>&', $errors or die "cannot redirect: $!\n";
        } else {
            open STDERR, '>', '/dev/null' or die "no /dev/null: $!\n";
        }
        exec {'binkd'} 'binkd', @arguments or POSIX::_exit(127);
    }
    return $pid;
}

sub wait_binkd {
    my ($pid, @arguments) = @_;
    my $killed = 0;
    local $SIG{ALRM} = sub { $killed = kill 'KILL', $pid };
    alarm $binkd_seconds;
    waitpid $pid, 0;
    my $status = $?;
    alarm 0;
    die "binkd @arguments took more than $binkd_seconds s and was killed\n" if $killed;
    return $status;
}

# polls COUNT CONFIG NODE FLO FILE RECEIVED: COUNT runs of binkd -p -P NODE CONFIG, each sending
# FILE by FLO to a server that saves it as RECEIVED. Prints the CPU per run (the children's
# accounting of this process, which binkd's own children reach through binkd) and the median wall
# time, in ms.
sub polls {
    my ($count, $config, $node, $flo, $file, $received) = @_;
    my @walls;
    my @before = times;
    for (1 .. $count) {
        unlink $received; # a file the server has already is not sent again
        write_file($flo, "$file\n");
        my $start = time;
        my @arguments = ('-p', '-P', $node, $config);
        wait_binkd(start_binkd(undef, @arguments), @arguments);
        push @walls, (time - $start) * 1000;
        die "binkd -p -P $node $config did not send $file\n" unless -f $received;
    }
    my @after = times;
    printf "%.3f %.3f\n", ($after[2] + $after[3] - $before[2] - $before[3]) * 1000 / $count,
        median(@walls);
    return;
}

# refused COUNT CONFIG NODE OUTBOUND FLAGS: COUNT calls that are refused, from a clean outbound
# and flag directory each. binkd writes each line of its log to its standard error as well, with
# one write, before the log file; each line is timed as it arrives here through a pipe. Prints the
# ms from the refusal's line to the tool's report line, for each call.
sub refused {
    my ($count, $config, $node, $outbound, $flags) = @_;
    my @gaps;
    for (1 .. $count) {
        unlink grep { -f } glob("$outbound/* $flags/*");
        pipe my $from_binkd, my $to_here or die "cannot make a pipe: $!\n";
        my @arguments = ('-p', '-P', $node, $config);
        my $pid = start_binkd($to_here, @arguments);
        close $to_here;
        my ($pending, @lines) = ('');
        while (sysread $from_binkd, my $chunk, 65_536) {
            my $now = time;
            $pending .= $chunk;
            push @lines, [$1, $now] while $pending =~ s/\A([^\n]*)\n//;
        }
        close $from_binkd;
        wait_binkd($pid, @arguments);
        my ($refused) = grep { $_->[0] =~ /failed: Connection refused/ } @lines;
        my ($report) = grep { $_->[0] =~ /quellnet: .*\(status 0\)\z/ } @lines;
        die "no refusal and report line among binkd's:\n" . join("\n", map { $_->[0] } @lines) . "\n"
            unless defined $refused && defined $report;
        push @gaps, sprintf '%.3f', ($report->[1] - $refused->[1]) * 1000;
    }
    print "@gaps\n";
    return;
}

# settle PID: waits until the process has used no CPU for 0.2 s, at most 10 s: binkd -s logs that
# it listens before it has set up its Perl.
sub settle {
    my ($pid) = @_;
    my ($last, $quiet, $deadline) = (-1, 0, time + 10);
    while ($quiet < 10) {
        die "binkd $pid did not settle in 10 s\n" if time > $deadline;
        my $ns = run_time($pid);
        $quiet = $ns == $last ? $quiet + 1 : 0;
        $last = $ns;
        sleep $sample_seconds;
    }
    return;
}

# The run time of a process (its main thread: a manager at rest has no children), in ns.
sub run_time {
    my ($pid) = @_;
    my ($ns) = read_file("/proc/$pid/schedstat") =~ /\A(\d+)/ or die "no schedstat of $pid\n";
    return $ns;
}

# The CPU per rescan of a manager from its run times sampled every $sample_seconds: a rescan is a
# run of samples that grow after one that did not; the window starts and ends at rest, so each
# rescan in it is whole. Returns the ms per rescan and the rescans.
sub per_rescan {
    my @ns = @_;
    my @rest = grep { $ns[$_] == $ns[$_ - 1] } 1 .. $#ns;
    return ('nan', 0) unless @rest > 1;
    my ($first, $last) = @rest[0, -1];
    my $scans = grep { $ns[$_] > $ns[$_ - 1] && $ns[$_ - 1] == $ns[$_ - 2] } $first + 1 .. $last;
    return ('nan', 0) unless $scans;
    return (($ns[$last] - $ns[$first]) / 1e6 / $scans, $scans);
}

# rescans SECONDS PID... -- LOG...: each manager's ms per rescan, its rescans, and the log lines it
# wrote while it was watched for SECONDS (0 when it called no one).
sub rescans {
    my ($seconds, @rest) = @_;
    my ($split) = grep { $rest[$_] eq '--' } 0 .. $#rest;
    die "usage: measure.pl rescans SECONDS PID... -- LOG...\n" unless defined $split;
    my @pids = @rest[0 .. $split - 1];
    my @logs = @rest[$split + 1 .. $#rest];
    my @lines = map { scalar(() = read_file($_) =~ /\n/g) } @logs;
    my %ns;
    my $end = time + $seconds;
    while (time < $end) {
        push @{$ns{$_}}, run_time($_) for @pids;
        sleep $sample_seconds;
    }
    my @figures;
    for my $i (0 .. $#pids) {
        my ($ms, $scans) = per_rescan(@{$ns{$pids[$i]}});
        my $written = (() = read_file($logs[$i]) =~ /\n/g) - $lines[$i];
        push @figures, ($ms eq 'nan' ? $ms : sprintf '%.3f', $ms), $scans, $written;
    }
    print "@figures\n";
    return;
}

# row FORMAT VALUES...: one line of a table, without the blanks of empty columns at its end.
sub row {
    my ($format, @values) = @_;
    (my $line = sprintf $format, @values) =~ s/\s+\z//;
    print "$line\n";
    return;
}

sub ratio {
    my ($over, $under) = @_;
    return 'nan' if $over eq 'nan' || $under eq 'nan' || $under == 0;
    return $over / $under;
}

sub shown {
    my ($format, $value) = @_;
    return $value eq 'nan' ? '-' : sprintf $format, $value;
}

# summary RESULTS JUDGE NODES SECONDS: the figures of the results file, the goals, and whether
# they are met; exits 1 when one is missed, unless JUDGE is 0.
sub summary {
    my ($file, $judge, $nodes, $seconds) = @_;
    my (%session, @gaps, @rescan);
    for my $line (split /\n/, read_file($file)) {
        my ($kind, $round, @values) = split ' ', $line;
        if ($kind eq 'session') {
            my ($config, $cpu, $wall, $before, $faults_before, $after, $faults_after, $count,
                $memory) = @values;
            push @{$session{$config}{cpu}}, $cpu;
            push @{$session{$config}{wall}}, $wall;
            push @{$session{$config}{daemon}}, ($after - $before) / $count;
            push @{$session{$config}{faults}}, ($faults_after - $faults_before) / $count;
            push @{$session{$config}{memory}}, $memory;
        } elsif ($kind eq 'refused') {
            push @gaps, @values;
        } elsif ($kind eq 'rescan') {
            push @rescan, [@values];
        }
    }
    my @rows = (
        ['CPU per binkd -p process, one session sending 1 KiB (ms)', 'cpu', '%.2f'],
        ['wall time per such session (ms)', 'wall', '%.1f'],
        ['CPU per session of a binkd -s daemon, children included (ms)', 'daemon', '%.2f'],
        ['page faults per session of that daemon, children included', 'faults', '%.1f'],
        ["daemon's private memory after its sessions, dirty pages (kB)", 'memory', '%.0f'],
    );
    my @configs = qw(A B D C);
    my %median; # figure, then configuration
    my $row_format = "%-62s %11s %11s %11s %11s %7s %7s";
    row($row_format, 'median over rounds', @configs, 'C/B', 'C/D');
    for my $row (@rows) {
        my ($text, $key, $format) = @{$row};
        $median{$key}{$_} = median(@{$session{$_}{$key}}) for @configs;
        row($row_format, $text, (map { shown($format, $median{$key}{$_}) } @configs),
            map { shown('%.2f', ratio($median{$key}{C}, $median{$key}{$_})) } qw(B D));
    }
    row($row_format, 'lowest to highest round', @configs, '', '');
    for my $row (@rows) {
        my ($text, $key, $format) = @{$row};
        row($row_format, $text, (map {
            my @sorted = sort { $a <=> $b } @{$session{$_}{$key}};
            shown($format, $sorted[0]) . '-' . shown($format, $sorted[-1]);
        } @configs), '', '');
    }
    # The daemon's figure drifts with the machine over a run by more than C adds to it: C is
    # held to the D of its own round (binkd's own share of four hooks), and the goal takes the
    # median of those ratios.
    my $paired = sub {
        my ($over, $under) = @_;
        return median(map { ratio($session{$over}{daemon}[$_], $session{$under}{daemon}[$_]) }
            0 .. $#{$session{$under}{daemon}});
    };
    my %paired = (D => $paired->('D', 'B'), C => $paired->('C', 'B'), CD => $paired->('C', 'D'));
    printf "%-62s %s\n", 'CPU per daemon session against B of the same round, median',
        sprintf 'D %s, C %s', shown('%.2f', $paired{D}), shown('%.2f', $paired{C});
    printf "%-62s %s\n", 'CPU per daemon session against D of the same round, median',
        sprintf 'C %s', shown('%.2f', $paired{CD});

    my $gap = median(@gaps);
    printf "%-62s %s\n", sprintf('refused calls with C, %d: the refusal to the report line (ms)',
        scalar @gaps), sprintf 'median %s, 90th percentile %s, highest %s', shown('%.2f', $gap),
        shown('%.2f', percentile(0.9, @gaps)), shown('%.2f', percentile(1, @gaps));

    my %scan = (C => median(map { $_->[0] eq 'nan' ? () : $_->[0] } @rescan),
        O => median(map { $_->[3] eq 'nan' ? () : $_->[3] } @rescan));
    my ($scans_c, $scans_o, $written) = (0, 0, 0);
    for my $round (@rescan) {
        $scans_c += $round->[1];
        $scans_o += $round->[4];
        $written += $round->[2] + $round->[5];
    }
    $row_format = "%-62s %11s %13s %7s";
    row($row_format, "$nodes nodes held by C or by binkd, $seconds s watched a round", 'hook C',
        'try 1/hold 1h', 'ratio');
    row($row_format, 'CPU per rescan, median over rounds (ms)', shown('%.2f', $scan{C}),
        shown('%.2f', $scan{O}), shown('%.2f', ratio($scan{C}, $scan{O})));
    row($row_format, 'rescans watched', $scans_c, $scans_o, '');
    if ($written) {
        print "the managers wrote $written log lines while they were watched: they called nodes,"
            . " so the rescan figures are not of held nodes\n";
        exit 1;
    }

    # A goal is met when its value is at most its bound, or below it where the bound is strict.
    my $met = sub {
        my ($value, $bound, $strict) = @_;
        return 0 if $value eq 'nan' || $bound eq 'nan';
        return $strict ? $value < $bound : $value <= $bound;
    };
    my ($cpu_b, $memory_b, $faults_d) = ($median{cpu}{B}, $median{memory}{B}, $median{faults}{D});
    my @goals = (
        ['CPU of a binkd -p process with C at most B\'s plus 1.5 ms', $median{cpu}{C},
            $cpu_b + 1.5, '%.2f ms', 0],
        ['CPU per session of a binkd -s daemon with C at most 1.08 times D\'s of its round',
            $paired{CD}, 1.08, '%.2f', 0],
        ['page faults per session of that daemon with C at most D\'s plus 20', $median{faults}{C},
            $faults_d + 20, '%.1f', 0],
        ['daemon\'s private memory with C at most B\'s plus 300 kB', $median{memory}{C},
            $memory_b + 300, '%.0f kB', 0],
        ['refused call to the tool\'s report line: median under 5 ms', $gap, 5, '%.2f ms', 1],
        ["CPU per rescan with $nodes nodes held by C no more than binkd's own try 1/hold 1h",
            $scan{C}, $scan{O}, '%.2f ms', 0],
    );
    my $all = 1;
    for my $goal (@goals) {
        my ($text, $value, $bound, $format, $strict) = @{$goal};
        my $ok = $met->($value, $bound, $strict);
        my $verdict = !$judge ? 'not judged (-x)' : $ok ? 'met' : 'NOT met';
        printf "goal: %s: %s, bound %s: %s\n", $text, shown($format, $value), shown($format, $bound),
            $verdict;
        $all &&= $ok;
    }
    exit 1 if $judge && !$all;
    return;
}
