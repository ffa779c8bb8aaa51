# QUELLNET hold flags for binkd's Perl hooks: a call to a node whose hold flag is younger than an
# hour is skipped, and a failed call or a finished session raises the hold with the quellnet tool.
#
# In binkd.cfg:
#   perl-hooks /usr/share/quellnet/binkd/quellnet.pl
#   perl-var quellnet_flags /var/spool/quellnet     (required: the flag directory)
#   perl-var quellnet_masks "all !2:5020/999"       (blank-separated, quoted; default all)
#   perl-var quellnet_when failed                   (failed, session or both; default failed)
#   perl-var quellnet_tool /usr/bin/quellnet        (default quellnet, found on PATH)
#
# Nothing here may break the mailer: every failure is logged and the call goes on.
use strict;
use warnings;
use Compress::Zlib qw(crc32);
use POSIX qw(strftime);

# What binkd hands the hooks.
our ($addr, $where, $BAD_CALL, @he, %config);

my $hold_seconds = 3600;
my $said_no_flags = 0;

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

# The flag's path in the flag directory: ".hat", unless the directory text ends in a component
# that is only a dot and an extension (/var/spool/flags/.HLD), which then names the extension.
sub quellnet_flag_path {
    my ($flags, $address) = @_;
    $flags =~ s/^ +//;
    my $extension = '.hat';
    if ($flags =~ m{^(.*/)?(\.[^./]+)$}s) {
        ($flags, $extension) = (defined $1 ? $1 : '', lc $2);
    }
    $flags .= '/' if $flags ne '' && $flags !~ m{/$};
    return $flags . quellnet_flag_name($address) . $extension;
}

sub quellnet_setting {
    my ($name, $default) = @_;
    my $value = $config{$name};
    return defined $value && $value =~ /\S/ ? $value : $default;
}

# The flag directory, or undef (said once in the log) when none is set.
sub quellnet_flags {
    my $flags = quellnet_setting('quellnet_flags', undef);
    if (!defined $flags && !$said_no_flags) {
        main::Log(1, 'quellnet: no perl-var quellnet_flags set, so no node is held');
        $said_no_flags = 1;
    }
    return $flags;
}

sub quellnet_raises_on {
    my ($event) = @_;
    my $when = quellnet_setting('quellnet_when', 'failed');
    return $when eq $event || $when eq 'both';
}

# Runs the tool for one address and logs its report line and status. The tool is started with an
# argument list, never through a shell, so no address or mask text is a command.
sub quellnet_raise {
    my ($binkd_address) = @_;
    my $flags = quellnet_flags();
    return unless defined $flags;
    my $tool = quellnet_setting('quellnet_tool', 'quellnet');
    my @masks = split ' ', quellnet_setting('quellnet_masks', 'all');
    my $address = quellnet_address($binkd_address);

    my $pid = open(my $output, '-|');
    if (!defined $pid) {
        main::Log(1, "quellnet: cannot start $tool for $address: $!");
        return;
    }
    if ($pid == 0) {
        open(STDERR, '>', '/dev/null');
        { no warnings 'exec'; exec { $tool } $tool, $address, '1', $flags, @masks; }
        syswrite STDOUT, "cannot run $tool: $!\n"; # unbuffered: _exit flushes nothing
        POSIX::_exit(127);
    }
    my @lines = <$output>;
    close($output); # sets $?, the tool's status
    my $status = $? == -1 || $? & 127 ? -1 : $? >> 8;
    chomp @lines;
    my $report = @lines ? join(' ', @lines) : 'no report line';
    if ($status == 0) {
        main::Log(1, "quellnet: $report (status 0)");
    } elsif ($status == 1) {
        main::Log(2, "quellnet: $address is not selected by the masks (status 1)");
    } else {
        my $why = $status == -1 ? 'no status' : "status $status";
        main::Log(1, "quellnet: $address not held: $report ($why); the call goes on");
    }
    return;
}

# The client manager is about to call $addr: skip the call while its hold flag is young.
sub on_call {
    my $flags = quellnet_flags();
    return 1 unless defined $flags;
    my $flag = quellnet_flag_path($flags, quellnet_address($addr));
    my @status = stat $flag;
    return 1 unless @status; # no flag, or one that can't be checked: no hold
    my $until = $status[9] + $hold_seconds;
    return 1 if time >= $until;
    main::Log(1, "quellnet: $addr is held until "
        . strftime('%d/%m %H:%M:%S', localtime $until) . " by $flag");
    return 0;
}

sub on_error {
    quellnet_raise($addr)
        if $where == $BAD_CALL && quellnet_raises_on('failed');
    return 1;
}

sub after_session {
    if (quellnet_raises_on('session')) {
        quellnet_raise($_) for @he;
    }
    return 1;
}

1;
