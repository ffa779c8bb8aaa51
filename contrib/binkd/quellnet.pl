# QUELLNET hold flags for binkd's Perl hooks: a call to a node whose hold flag is younger than an
# hour is skipped, and a failed call or a finished session raises the hold with the quellnet tool.
#
# In binkd.cfg (every perl-var is optional):
#   perl-hooks /usr/share/quellnet/binkd/quellnet.pl
#   perl-var quellnet_flags /var/spool/ftn/quellnet (the flag directory, made when missing)
#   perl-var quellnet_masks "all !2:5020/999"       (blank-separated, quoted; default all)
#   perl-var quellnet_when failed                   (failed, session or both; default failed)
#   perl-var quellnet_tool /usr/bin/quellnet        (default quellnet, found on PATH)
#
# A sysop with a hooks file of their own puts  require '/usr/share/quellnet/binkd/quellnet.pl';
# at its top and calls quellnet_on_call, quellnet_on_error and quellnet_after_session from their
# on_call, on_error and after_session; a hook their file does not define is ours.
#
# Nothing here may break the mailer: every failure is logged and the call goes on.
package main; # binkd's variables and hooks, also when a sysop's file of another package requires us
use strict;
use warnings;
use Compress::Zlib qw(crc32);
use Fcntl qw(F_GETFL F_SETFL O_NONBLOCK);
use POSIX qw(strftime WNOHANG);
use Time::HiRes ();

# What binkd hands the hooks.
our ($addr, $where, $BAD_CALL, $rc, $call, $secure, @he, %node, %config);

my $default_flags = '/var/spool/ftn/quellnet';
my $hold_seconds = 3600;
my $ahead_seconds = 60;     # a flag dated further ahead holds nothing
my $tool_seconds = 10;      # the longest the hook waits for the tool
my $output_limit = 4096;    # the most of the tool's output that is read
my $report_limit = 400;     # the most of it that is logged: binkd cuts a log line at 1 KiB
my $flagdir_limit = 254;    # the tool's limits on the flag directory text and the flag path
my $path_limit = 255;
my $split_limit = 260;

# The node this process called, whether its failure was already held, and the flag that hold
# made (path, device, inode and time): binkd runs on_call, on_error and after_session of one call
# in one process of its own.
my $called;
my $failure_held = 0;
my $failure_flag;

# binkd forks a process for every call, so what a hook remembers in a variable is gone by the next
# call. Notes that must outlast one (what was logged already) go into a pipe made here, in the
# process that loads the file, which every process binkd forks inherits: a hook takes all notes
# out, adds its own and puts them back. Nothing is written to disk, and the notes end with binkd.
my %notes; # note => the time it expires, 0 for never
my ($notes_in, $notes_out);
if (pipe($notes_in, $notes_out)) {
    for my $end ($notes_in, $notes_out) {
        fcntl($end, F_SETFL, fcntl($end, F_GETFL, 0) | O_NONBLOCK) or ($notes_in = undef);
    }
}

# True the first time a note is taken in this binkd, until it expires.
sub quellnet_first_time {
    my ($note, $expires) = @_;
    $note =~ tr/\n/ /;
    $note = substr($note, 0, 1024); # a note is written at once, so it must stay below PIPE_BUF
    my $now = time;
    if (defined $notes_in) {
        my $buffer = '';
        while (sysread($notes_in, $buffer, 65536, length $buffer)) {}
        for (split /\n/, $buffer) {
            next unless /\A(\d+) (.+)\z/s;
            $notes{$2} = $1 if !exists $notes{$2} || $notes{$2} && ($1 == 0 || $1 > $notes{$2});
        }
    }
    delete @notes{grep { $notes{$_} && $notes{$_} <= $now } keys %notes};
    my $first = !exists $notes{$note};
    $notes{$note} = $expires if $first;
    if (defined $notes_in) {
        for (keys %notes) {
            last unless syswrite($notes_out, "$notes{$_} $_\n"); # a full pipe forgets the rest
        }
    }
    return $first;
}

# binkd's address (2:5020/2@fidonet, 2:5020/2.1@fidonet) in the tool's form: no domain, and a
# node's own point 0 written out.
sub quellnet_address {
    my ($address) = @_;
    $address =~ s/\@.*//s;
    $address .= '.0' unless $address =~ /\./;
    return $address;
}

# The flag's name, as the tool derives it: the address cut at its first ".0", the complement of
# the standard CRC-32 of that text, as eight lower-case hexadecimal digits.
sub quellnet_flag_name {
    my ($address) = @_;
    my $cut = index($address, '.0');
    $address = substr($address, 0, $cut) if $cut >= 0;
    return sprintf('%08x', ~crc32($address) & 0xFFFFFFFF);
}

# A dot at $i, last before the part already taken, is a "." or ".." component when what stands
# before it (or before the dot next to it) is the start or a "/".
sub quellnet_ends_dot_component {
    my ($text, $i) = @_;
    $i-- if $i > 0 && substr($text, $i - 1, 1) eq '.';
    return $i == 0 || substr($text, $i - 1, 1) eq '/';
}

# The tool's split of a path text into directory, name and extension (the extension keeps its
# dot): leading blanks skipped, at most 260 characters looked at, scanned from the end.
sub quellnet_path_split {
    my ($text) = @_;
    $text =~ s/\A +//;
    $text = substr($text, 0, $split_limit);
    my $extension = '';
    my $end = length $text;
    for (my $i = $end - 1; $i >= 0; $i--) {
        my $c = substr($text, $i, 1);
        if ($c eq '.') {
            if ($i + 1 == $end && quellnet_ends_dot_component($text, $i)) {
                return (substr($text, 0, $end), '', $extension);
            }
            ($extension, $end) = (substr($text, $i, $end - $i), $i) if $extension eq '';
        } elsif ($c eq '/') {
            return (substr($text, 0, $i + 1), substr($text, $i + 1, $end - $i - 1), $extension);
        }
    }
    return ('', substr($text, 0, $end), $extension);
}

# The path of the flag the tool creates for the address in the flag directory text, or undef when
# the tool creates none because the text or the path is too long. A last component that is a
# plain name is the directory itself; ".hat", unless the text ends in a component that is only a
# dot and an extension (/var/spool/flags/.HLD), which then names the extension, in lower case.
sub quellnet_flag_path {
    my ($flags, $address) = @_;
    return undef if length $flags > $flagdir_limit;
    my ($directory, $name, $extension) = quellnet_path_split($flags);
    ($directory, $name, $extension) = quellnet_path_split("$flags/") if $name ne '';
    $extension = '.hat' if $extension eq '';
    $extension =~ tr/A-Z/a-z/;
    $directory .= '/' if $directory ne '' && $directory !~ m{/\z};
    my $path = $directory . quellnet_flag_name($address) . $extension;
    return length $path <= $path_limit ? $path : undef;
}

sub quellnet_setting {
    my ($name, $default) = @_;
    my $value = $config{$name};
    return defined $value && $value =~ /\S/ ? $value : $default;
}

sub quellnet_flags { return quellnet_setting('quellnet_flags', $default_flags); }

sub quellnet_raises_on {
    my ($event) = @_;
    my $when = lc quellnet_setting('quellnet_when', 'failed');
    $when =~ s/\A\s+|\s+\z//g;
    if ($when !~ /\A(?:failed|session|both)\z/) {
        main::Log(1, "quellnet: perl-var quellnet_when $when is not failed, session or both;"
            . ' failed is used') if quellnet_first_time("when $when", 0);
        $when = 'failed';
    }
    return $when eq $event || $when eq 'both';
}

# Makes the last component of the directory the flag goes into when it is missing, as the tool
# makes none; a failure is logged once, and the tool's own line then says why nothing is held.
sub quellnet_make_directory {
    my ($flag) = @_;
    my ($directory) = $flag =~ m{\A(.*/)}s or return;
    $directory =~ s{(?<=[^/])/+\z}{};
    return if -d $directory;
    if (mkdir($directory, 0750)) {
        chmod 0750, $directory; # whatever the umask
        return;
    }
    my $why = "$!";
    main::Log(1, "quellnet: cannot make the flag directory $directory: $why;"
        . ' no node is held until it exists') if quellnet_first_time("mkdir $directory", 0);
}

# Runs the tool with an argument list, never through a shell, for at most $tool_seconds, and
# reads at most $output_limit bytes of its output. Returns its wait status (undef when there is
# none), its output, a text of what went wrong (or ''), and whether it was stopped.
sub quellnet_run {
    my ($tool, @arguments) = @_;
    pipe(my $from_tool, my $to_hook) or return (undef, '', "cannot make a pipe: $!", 0);
    my $pid = fork;
    return (undef, '', "cannot start $tool: $!", 0) unless defined $pid;
    if ($pid == 0) {
        close $from_tool;
        open(STDIN, '<', '/dev/null');
        open(STDOUT, '>&', $to_hook);
        open(STDERR, '>', '/dev/null');
        $SIG{PIPE} = 'DEFAULT'; # binkd ignores it; a tool whose reader has gone may end by it
        { no warnings 'exec'; exec { $tool } $tool, @arguments; }
        syswrite STDOUT, "cannot run $tool: $!\n";
        POSIX::_exit(127); # unlike exit, runs none of binkd's exit handlers
    }
    close $to_hook;
    my $deadline = Time::HiRes::time() + $tool_seconds;
    my $output = '';
    my $wanted = '';
    vec($wanted, fileno $from_tool, 1) = 1;
    while (length $output < $output_limit) {
        my $left = $deadline - Time::HiRes::time();
        last if $left <= 0;
        my $ready = select(my $readable = $wanted, undef, undef, $left);
        last if $ready < 0 && !$!{EINTR};
        next unless $ready > 0;
        my $got = sysread($from_tool, $output, $output_limit - length $output, length $output);
        last if defined $got && $got == 0 || !defined $got && !$!{EINTR};
    }
    close $from_tool; # a tool still writing gets EPIPE or SIGPIPE now
    my ($ended, $status) = quellnet_reap($pid, $deadline);
    return ($status, $output, defined $status ? '' : 'cannot wait for it', 0) if $ended;
    kill 'TERM', $pid;
    ($ended) = quellnet_reap($pid, Time::HiRes::time() + 1);
    if (!$ended) {
        kill 'KILL', $pid;
        quellnet_reap($pid, Time::HiRes::time() + 2);
    }
    return (undef, $output, '', 1);
}

# Waits for the process until the deadline. Returns whether it ended, and its wait status (undef
# when it can't be had: another wait took it).
sub quellnet_reap {
    my ($pid, $deadline) = @_;
    while (1) {
        my $done = waitpid($pid, WNOHANG);
        return (1, $?) if $done == $pid;
        return (1, undef) if $done < 0;
        return (0, undef) if Time::HiRes::time() >= $deadline;
        Time::HiRes::sleep(0.02);
    }
}

# Runs the tool for one address and logs its report line and status. Returns the flag's path
# when the tool raised it, else undef.
sub quellnet_raise {
    my ($binkd_address) = @_;
    my $flags = quellnet_flags();
    my $tool = quellnet_setting('quellnet_tool', 'quellnet');
    my @masks = split ' ', quellnet_setting('quellnet_masks', 'all');
    my $address = quellnet_address($binkd_address);
    my $flag = quellnet_flag_path($flags, $address);
    quellnet_make_directory($flag) if defined $flag;

    my ($status, $output, $trouble, $stopped) =
        quellnet_run($tool, $address, '1', $flags, @masks);
    if ($stopped) {
        main::Log(1, "quellnet: $tool took more than $tool_seconds s for $address and was"
            . ' stopped; the call goes on');
        return;
    }
    my $cut = length $output >= $output_limit ? " (output cut at $output_limit bytes)" : '';
    my $report = join ' ', grep { $_ ne '' } split /[\r\n]+/, $output;
    $report =~ tr/\x00-\x1f\x7f/ /;
    $report = substr($report, 0, $report_limit) . '...' if length $report > $report_limit;
    $report = $trouble if $report eq '';
    $report = 'no report line' if $report eq '';
    if (defined $status && $status == 0) {
        main::Log(1, "quellnet: $report$cut (status 0)");
        return $flag;
    } elsif (defined $status && $status == 1 << 8) {
        main::Log(2, "quellnet: $address is not selected by the masks (status 1)");
    } else {
        my $why = !defined $status ? 'no status'
            : $status & 127 ? 'ended by signal ' . ($status & 127) : 'status ' . ($status >> 8);
        main::Log(1, "quellnet: $address not held: $report$cut ($why); the call goes on");
    }
    return;
}

# The node binkd is about to call: the call is skipped while its hold flag is younger than an
# hour. The first skip by a flag is logged at level 1, later ones by the same flag at level 6.
sub quellnet_on_call {
    ($called, $failure_held, $failure_flag) = ($addr, 0, undef);
    return 1 unless defined $addr;
    my $flag = quellnet_flag_path(quellnet_flags(), quellnet_address($addr));
    return 1 unless defined $flag;
    my @status = stat $flag;
    return 1 unless @status; # no flag, or one that can't be checked: no hold
    my ($time, $now) = ($status[9], time);
    if ($time > $now + $ahead_seconds) {
        main::Log(1, "quellnet: $addr not held: its flag $flag is dated ahead of the clock ("
            . strftime('%d/%m/%Y %H:%M:%S', localtime $time) . '), so it holds nothing')
            if quellnet_first_time("ahead $time $flag", $time);
        return 1;
    }
    my $until = $time + $hold_seconds;
    return 1 if $now >= $until;
    my $level = quellnet_first_time("held $time $flag", $until) ? 1 : 6;
    main::Log($level, "quellnet: $addr is held until "
        . strftime('%d/%m %H:%M:%S', localtime $until) . " by $flag");
    return 0;
}

# A call of ours failed: its node is held, once per call. The flag is noted, as binkd may go on to
# another host of the node and have a session there after all.
sub quellnet_hold_failed_call {
    return if $failure_held || !defined $called || !quellnet_raises_on('failed');
    $failure_held = 1;
    my $flag = quellnet_raise($called);
    my @status = defined $flag ? Time::HiRes::lstat($flag) : ();
    $failure_flag = @status ? [$flag, @status[0, 1, 9]] : undef;
}

# The call had a session after all (a later host of the node answered): the hold its failure
# raised is lifted, if the flag is still the one it made and no later raise renewed it.
sub quellnet_lift_failed_call {
    return unless defined $failure_flag;
    my ($flag, $device, $inode, $time) = @$failure_flag;
    $failure_flag = undef;
    my @status = Time::HiRes::lstat($flag);
    return unless @status && $status[0] == $device && $status[1] == $inode && $status[9] == $time;
    main::Log(1, "quellnet: $called answered after all: its hold $flag is lifted")
        if unlink $flag;
}

# A call that could not connect shows here; one that connected and broke off in after_session.
sub quellnet_on_error {
    if (defined $where && defined $BAD_CALL && $where == $BAD_CALL) {
        $called = $addr if defined $addr;
        quellnet_hold_failed_call();
    }
    return 1;
}

# After a session: a call of ours that failed holds the node called; with quellnet_when session,
# each address of the remote whose password binkd checked in this session is held, and no other.
sub quellnet_after_session {
    if ($call && !$rc) {
        $called = $addr if !defined $called && defined $addr;
        quellnet_hold_failed_call();
    } elsif ($call) {
        quellnet_lift_failed_call();
    }
    my @holds;
    if (quellnet_raises_on('session')) {
        my (@proven, @unproven);
        for my $address (@he) {
            my $entry = $node{$address};
            my $password = ref $entry eq 'HASH' ? $entry->{pwd} : undef;
            if ($secure && defined $password && $password ne '-') {
                push @proven, $address;
            } else {
                push @unproven, $address;
            }
        }
        main::Log(2, "quellnet: no hold for @unproven: no password of theirs was checked in this"
            . ' session') if @unproven;
        push @holds, @proven;
    }
    my %seen;
    quellnet_raise($_) for grep { !$seen{quellnet_flag_name(quellnet_address($_))}++ } @holds;
    return 1;
}

# Loaded as the perl-hooks file, these are binkd's hooks. Required from the top of a sysop's own
# file, which Perl compiled whole before this runs, the sysop's hooks stay as they are.
*main::on_call = \&quellnet_on_call unless defined &main::on_call;
*main::on_error = \&quellnet_on_error unless defined &main::on_error;
*main::after_session = \&quellnet_after_session unless defined &main::after_session;

1;
