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

# measure_script: the Perl that measures, written to measure.pl: CPU and memory of a process,
# timed polls and refused calls, rescans, and the summary with the goals.
measure_script() {
    cat <<'PERL'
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
PERL
}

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

measure_script >measure.pl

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
    perl measure.pl settle "$pid"
    before=$(perl measure.pl cpu "$pid")
    figures=$(perl measure.pl polls "$sessions" "$client.cfg" 2:5020/2 \
        "$client/out/139c0002.flo" "$work/file.bin" "$server/in/file.bin")
    no_children "$pid"
    perl measure.pl settle "$pid"
    after=$(perl measure.pl cpu "$pid")
    memory=$(perl measure.pl memory "$pid")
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
        figures=$(perl measure.pl rescans "$window" "${pids[@]}" -- hC.log hO.log)
        echo "rescan $i $figures" >>results
    done
    stop "${pids[@]}" || true
}

for ((round = 1; round <= rounds; round++)); do
    for config in A B D C; do sessions "$round" "$config"; done
    gaps=$(perl measure.pl refused "$calls" rC.cfg 2:5020/3 rC/out rC/flags)
    echo "refused $round $gaps" >>results
done
rescans

printf '%s on 127.0.0.1: %d rounds of %d sessions and %d refused calls, A, B, D and C in turn in each\n' \
    "$(binkd -v 2>&1 | head -n 1)" "$rounds" "$sessions" "$calls"
printf 'A: no perl-hooks; B: perl-hooks of a file holding only "1;"; D: one whose four hooks only return;\n'
printf 'C: perl-hooks %s\n' "$hook_c"
printf 'load average at the start: %s; at the end: %s\n' "$load_before" \
    "$(uptime | sed 's/.*load average: //')"
perl measure.pl summary results "$judge" "$nodes" "$window"
