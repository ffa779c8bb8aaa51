package Quellnet::Runner;

# Runs the tool for the hook: never through a shell, with none of binkd's descriptors, for a
# bounded time, reading a bounded part of its output.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

my $output_limit = 4096; # the most of the tool's output that is read

# The longest the hook waits for the tool. A sub, not a variable, so that a test's hooks file can
# shorten it.
sub tool_seconds { return 10 }

sub output_limit {
    return $output_limit;
}

# Runs the tool with an argument list, never through a shell, with no descriptor of binkd's but
# 0, 1 and 2, for tool_seconds() and at most a second more (a clock of whole seconds: loading
# Time::HiRes would delay the tool's line by a millisecond), and reads at most $output_limit bytes
# of its output. Returns its wait status (undef when there is none), its output, a text of what
# went wrong (or ''), and whether it was stopped.
sub run {
    my ($tool, @arguments) = @_;
    pipe my $from_tool, my $to_hook or return (undef, '', "cannot make a pipe: $!", 0);
    my $deadline = time + tool_seconds() + 1;
    my $pid = fork;
    return (undef, '', "cannot start $tool: $!", 0) unless defined $pid;
    exec_tool($tool, $from_tool, $to_hook, @arguments) if $pid == 0;
    close $to_hook;
    my $output = read_output($from_tool, $deadline);
    close $from_tool; # a tool still writing gets EPIPE or SIGPIPE now
    my ($ended, $status) = reap($pid, $deadline);
    return ($status, $output, defined $status ? '' : 'cannot wait for it', 0) if $ended;
    kill 'TERM', $pid;
    ($ended) = reap($pid, time + 2);
    if (!$ended) {
        kill 'KILL', $pid;
        reap($pid, time + 2);
    }
    return (undef, $output, '', 1);
}

# In the child: standard output to the hook, every other descriptor of binkd's (its sockets,
# its log) closed, then the tool. Never returns.
sub exec_tool {
    my ($tool, $from_tool, $to_hook, @arguments) = @_;
    close $from_tool;
    open STDIN, '<', '/dev/null';
    open STDOUT, '>&', $to_hook;
    close $to_hook;
    open STDERR, '>', '/dev/null';
    close_descriptors();
    local $SIG{PIPE} = 'DEFAULT'; # binkd ignores it; a tool whose reader has gone may end by it
    {
        local $SIG{__WARN__} = sub { }; # binkd would log Perl's own "Can't exec" besides our line
        exec { $tool } $tool, @arguments or syswrite STDOUT, "cannot run $tool: $!\n";
    }
    require POSIX;
    POSIX::_exit(127); # unlike exit, runs none of binkd's exit handlers
    return;
}

sub close_descriptors {
    my @open;
    if (opendir my $fds, '/proc/self/fd') {
        @open = grep { /\A\d+\z/ && $_ > 2 } readdir $fds;
        closedir $fds;
    } else {
        require POSIX;
        my $max = POSIX::sysconf(POSIX::_SC_OPEN_MAX()) || 1024;
        @open = (3 .. ($max > 65536 ? 65536 : $max));
    }
    close_descriptor($_) for @open;
    return;
}

# Closes a descriptor, most of them binkd's own, which Perl has no handle of: by closing a handle
# made on it, without loading POSIX into the child. One that a handle of Perl's holds as well
# stays open that way, and is closed by POSIX.
sub close_descriptor {
    my ($descriptor) = @_;
    return unless close_through_handle($descriptor);
    return unless close_through_handle($descriptor);
    require POSIX;
    POSIX::close($descriptor);
    return;
}

# Makes a handle on a descriptor and closes it; false when the descriptor is not open.
sub close_through_handle {
    my ($descriptor) = @_;
    open my $handle, '<&=', $descriptor or return 0;
    close $handle;
    return 1;
}

# Reads the tool's output until it ends, the deadline passes or $output_limit bytes came.
sub read_output {
    my ($from_tool, $deadline) = @_;
    my $output = '';
    my $wanted = '';
    vec($wanted, fileno $from_tool, 1) = 1;
    while (length $output < $output_limit) {
        my $left = $deadline - time;
        last if $left <= 0;
        my $ready = select my $readable = $wanted, undef, undef, $left;
        last if $ready < 0 && !interrupted();
        next unless $ready > 0;
        my $got = sysread $from_tool, $output, $output_limit - length $output, length $output;
        last if defined $got && $got == 0;
        last if !defined $got && !interrupted();
    }
    return $output;
}

# Whether the call that just failed was interrupted by a signal (EINTR), and may be made again.
sub interrupted {
    my $errno = $! + 0;
    require Errno;
    return $errno == Errno::EINTR();
}

# Waits for the process until the deadline. Returns whether it ended, and its wait status (undef
# when it can't be had: another wait took it). It has closed its output, lost its reader or been
# told to stop, so it is ending, and the first look mostly finds it ended. Each look that finds
# it still there is followed by a wait twice as long as the one before, from a tenth of a
# millisecond up to 50 ms.
sub reap {
    my ($pid, $deadline) = @_;
    my $pause = 0.0001;
    while (1) {
        my $done = waitpid $pid, wnohang();
        return (1, $?) if $done == $pid;
        return (1, undef) if $done < 0;
        return (0, undef) if time >= $deadline;
        require Time::HiRes;
        Time::HiRes::sleep($pause);
        $pause *= 2 if $pause < 0.05;
    }
    return (0, undef);
}

# waitpid's WNOHANG, as POSIX has it on Linux and the BSDs, without loading POSIX; a test holds it
# to POSIX's.
sub wnohang {
    return 1;
}

1;

__END__

=head1 NAME

Quellnet::Runner - runs the quellnet tool for the binkd hook

=head1 SYNOPSIS

    my ($status, $output, $trouble, $stopped) =
        Quellnet::Runner::run('/usr/bin/quellnet', '2:5020/2.0', '1', $flags, 'all');

=head1 DESCRIPTION

C<run> starts the tool with an argument list, never through a shell. The tool gets F</dev/null>
as its standard input and error, the hook's pipe as its standard output, and no other descriptor
of binkd's. The hook waits for it at most C<tool_seconds()> seconds and a second more, and reads
at most C<output_limit()> bytes of its output; a tool still running then is stopped by C<TERM>,
then C<KILL>. C<run> returns the wait status (undef when there is none), the output, a text of
what went wrong (or C<''>), and whether the tool was stopped. The module keeps no state and runs
nothing when it is loaded.

=head1 FUNCTIONS

C<run(TOOL, ARGUMENTS...)>, C<tool_seconds()>, C<output_limit()>, and the steps of C<run>:
C<exec_tool>, C<close_descriptors>, C<close_descriptor>, C<close_through_handle>,
C<read_output>, C<interrupted>, C<reap>, C<wnohang>.

=cut
