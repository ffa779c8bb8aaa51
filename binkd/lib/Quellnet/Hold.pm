package Quellnet::Hold;

# The raise, the lift and binkd's hold file of a call: what the hook does once a flag is there,
# or once a call has failed or answered.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

my $report_limit = 400; # the most of the tool's output that is logged: binkd cuts a line at 1 KiB

# Each function that needs more than its arguments takes a context, a hash that the hooks file
# owns and passes in:
#   config  binkd's %config (a reference), with the perl-var settings
#   domain  binkd's %domain (a reference), with the outbounds
#   log     a sub that logs a line at a level, as binkd's Log does
#   load    a sub that loads a module of the hook's by its name (Directory, Runner) and returns
#           whether it is there and of the hook's version; it says why not itself
#   call    what this call has done so far: called (the node), failure_held, claim (the flag
#           this call raised where no live hold was: path, device, inode, time), told (the causes
#           logged)

# ---- a flag is there when binkd is about to call ----

# binkd is about to call a node whose flag is there, of that time: while it holds, binkd's own
# hold file is written so that binkd makes no further call until the hold ends, and this call is
# skipped. Returns what on_call returns: 0 to skip the call.
sub honour_flag {
    my ($context, $binkd_address, $flag, $time) = @_;
    # Only a flag that is there has its directory judged, as it stands now.
    return 1 unless defined usable_flag($context, $binkd_address)
        && $context->{load}->('HoldFile');
    my $log = $context->{log};
    my $now = time;
    if ($time > $now + Quellnet::Name::ahead_seconds()) {
        $log->(1, "quellnet: $binkd_address not held: its flag $flag is dated ahead of the clock ("
            . shown_time($time, 'year') . '), so it holds nothing');
        return 1;
    }
    my $until = Quellnet::Name::live_until($time, $now);
    return 1 unless defined $until;
    my $shown = shown_time($until);
    my ($file, $why) = keep_hold($context, $binkd_address, $until);
    if (defined $why) {
        $log->(1, "quellnet: $binkd_address is held until $shown by $flag; binkd's hold file $file"
            . " can't be written ($why), so each call is skipped here");
    } else {
        $log->(1, "quellnet: $binkd_address is held until $shown by $flag; binkd holds it by $file");
    }
    return 0;
}

# The flag of binkd's address, when quellnet_flags names a directory that is safe to hold from.
sub usable_flag {
    my ($context, $binkd_address) = @_;
    return unless $context->{load}->('Directory');
    my $flags = Quellnet::Directory::flag_directory(
        Quellnet::Name::setting($context->{config}, 'quellnet_flags'));
    return unless Quellnet::Directory::flags_usable($flags);
    return Quellnet::Name::flag_path($flags->{text}, Quellnet::Name::address($binkd_address));
}

# A time in the local zone as the hook's lines show it: 22/12 06:30:45, with the year
# 22/12/2026 06:30:45.
sub shown_time {
    my ($time, $with_year) = @_;
    my ($second, $minute, $hour, $day, $month, $year) = localtime $time;
    return sprintf '%02d/%02d/%04d %02d:%02d:%02d', $day, $month + 1, $year + 1900, $hour,
        $minute, $second if $with_year;
    return sprintf '%02d/%02d %02d:%02d:%02d', $day, $month + 1, $hour, $minute, $second;
}

# ---- binkd's hold file ----

# Writes binkd's hold file of the node, holding until the time given, unless one holds longer.
# Quellnet::HoldFile names it, which honour_flag has loaded, as it has the directory rule.
# Returns the file and, when it can't be written, why. A binkd run as root writes none where
# another user could redirect it: in an outbound, or a directory of it, that such a user can write
# or replace.
sub keep_hold {
    my ($context, $binkd_address, $until) = @_;
    my ($domain_name) = $binkd_address =~ /\@(.+)\z/s;
    my $outbound = defined $domain_name
        ? Quellnet::HoldFile::outbound($context->{domain}, $domain_name) : undef;
    return ('(none)', "no outbound of domain " . (defined $domain_name ? $domain_name : '?'))
        unless defined $outbound;
    my $zone = $context->{domain}{$domain_name}{defzone};
    my $file = Quellnet::HoldFile::hold_file($outbound, defined $zone ? $zone : 0, $binkd_address);
    return ('(none)', "no hold file for $binkd_address") unless defined $file;
    return ($file, 'a symbolic link on the path') if through_link($file, $outbound);
    return ($file) if hold_time($file) >= $until;
    my ($directory) = $file =~ m{\A(.*)/}s;
    if ($> == 0) {
        my @state = Quellnet::Directory::directory_state($directory, 0);
        return ($file, Quellnet::Directory::state_text('its directory', $directory, @state)
            . ', and binkd runs as root') if $state[0] eq 'unsafe';
    }
    my ($parent) = $directory =~ m{\A(.*)/}s;
    mkdir $parent unless -d $parent;       # another zone's outbound
    mkdir $directory unless -d $directory; # a point's directory
    my $temporary = "$file.$$.tmp";
    require Fcntl;
    sysopen my $out, $temporary, Fcntl::O_WRONLY() | Fcntl::O_CREAT() | Fcntl::O_EXCL(), oct 644
        or return ($file, "$!");
    my $written = syswrite $out, $until;
    my $closed = close $out;
    if (!$written || !$closed || !rename $temporary, $file) {
        my $why = "$!";
        unlink $temporary;
        return ($file, $why);
    }
    return ($file);
}

# The time in a hold file, 0 when there is none. Only a regular file is read, and only its
# start: a FIFO or a link planted at the name neither blocks the hook nor leads elsewhere.
sub hold_time {
    my ($file) = @_;
    require Fcntl;
    sysopen my $in, $file, Fcntl::O_RDONLY() | Fcntl::O_NONBLOCK() | Fcntl::O_NOFOLLOW()
        or return 0;
    my $text = '';
    my $read = -f $in ? sysread $in, $text, 64 : undef;
    close $in;
    return defined $read && $text =~ /\A\s*(\d+)/ ? $1 : 0;
}

# Whether a directory between the outbound and a hold file is a symbolic link: a point's
# directory or another zone's outbound that leads out of binkd's spool is not written through.
sub through_link {
    my ($file, $outbound) = @_;
    my $directory = $file;
    while ($directory =~ s{/[^/]*\z}{}s && length $directory > length $outbound) {
        return 1 if -l $directory;
    }
    return 0;
}

# ---- the raise ----

# Runs the tool for one address and logs its report line and status. Returns true when the
# tool raised the flag.
sub raise {
    my ($context, $binkd_address) = @_;
    my $config = $context->{config};
    my $log = $context->{log};
    return 0 unless $context->{load}->('Directory') && $context->{load}->('Runner');
    my $flags = Quellnet::Directory::flag_directory(
        Quellnet::Name::setting($config, 'quellnet_flags'));
    return 0 unless Quellnet::Directory::flags_usable($flags);
    Quellnet::Directory::make_directory($flags->{directory})
        if $flags->{state}[0] eq 'missing';
    my $tool = Quellnet::Name::setting($config, 'quellnet_tool');
    my @masks = split ' ', Quellnet::Name::setting($config, 'quellnet_masks');
    my $address = Quellnet::Name::address($binkd_address);

    my ($status, $output, $trouble, $stopped) =
        Quellnet::Runner::run($tool, $address, '1', $flags->{text}, @masks);
    if ($stopped) {
        $log->(1, "quellnet: $tool took more than " . Quellnet::Runner::tool_seconds()
            . " s for $address and was stopped; the call goes on");
        return 0;
    }
    my $limit = Quellnet::Runner::output_limit();
    my $cut = length $output >= $limit ? " (output cut at $limit bytes)" : '';
    my $report = join ' ', grep { $_ ne '' } split /[\r\n]+/, $output;
    $report =~ tr/\x00-\x1f\x7f/ /;
    $report = substr($report, 0, $report_limit) . '...' if length $report > $report_limit;
    $report = $trouble if $report eq '';
    $report = 'no report line' if $report eq '';
    if (defined $status && $status == 0) {
        $log->(1, "quellnet: $report$cut (status 0)");
        return 1;
    }
    if (defined $status && $status == 1 << 8) {
        $log->(2, "quellnet: $address is not selected by the masks (status 1)");
        return 0;
    }
    my $why = !defined $status ? 'no status'
        : $status & 127 ? 'ended by signal ' . ($status & 127) : 'status ' . ($status >> 8);
    $log->(1, "quellnet: $address not held: $report$cut ($why); the call goes on");
    return 0;
}

# A call of ours failed through the remote: its node is held, once per call. A flag raised where
# no live hold was is this call's claim, which a later host's answer may lift again.
sub hold_failed_call {
    my ($context, $node) = @_;
    my $call = $context->{call};
    return if $call->{failure_held} || Quellnet::Name::when_to_hold($context->{config}) eq 'session';
    $call->{failure_held} = 1;
    my $flag = usable_flag($context, $node);
    return unless defined $flag;
    my ($before) = Quellnet::Name::flag_time($flag);
    my $claims = Quellnet::Name::claims($before, time);
    return unless raise($context, $node) && $claims;
    require Time::HiRes;
    my @status = Time::HiRes::lstat($flag); # the time to the nanosecond: another raise shows
    $call->{claim} = [$flag, @status[0, 1, 9]] if @status;
    return;
}

# With quellnet_when session or both, after a session: each address of the remote whose password
# binkd checked (secure, and a password on its node line in %node, a reference) is held, and no
# other.
sub hold_session {
    my ($context, $secure, $addresses, $nodes) = @_;
    my (@proven, @unproven);
    for my $address (@{$addresses}) {
        my $entry = $nodes->{$address};
        my $password = ref $entry eq 'HASH' ? $entry->{pwd} : undef;
        if ($secure && defined $password && $password ne '-') {
            push @proven, $address;
        } else {
            push @unproven, $address;
        }
    }
    if (@unproven) {
        $context->{log}->(2, "quellnet: no hold for @unproven: no password of theirs was checked"
            . ' in this session');
    }
    my %seen;
    for my $address (@proven) {
        raise($context, $address)
            unless $seen{Quellnet::Name::flag_name(Quellnet::Name::address($address))}++;
    }
    return;
}

# ---- the lift ----

# A later host of the node answered: the flag this call claimed is removed, if no later raise
# renewed it. A flag that this call did not raise stays. No flag held the node when the call
# began, or the call would have been skipped, so another process made that flag during the call.
# A fault that the answer showed (a set-up fault, busy) is named in the same line, once per call,
# or alone where there is no hold.
sub lift_claim {
    my ($context, $node, $fault) = @_;
    my $call = $context->{call};
    my $log = $context->{log};
    return if defined $fault && $call->{told}{$fault}++;
    return unless $call->{failure_held};
    if (!defined $call->{claim}) {
        my $flag = usable_flag($context, $node);
        my ($time) = defined $flag ? Quellnet::Name::flag_time($flag) : ();
        if (!defined Quellnet::Name::live_until($time, time)) {
            $log->(2, "quellnet: no hold for $node: $fault") if defined $fault;
        } elsif (defined $fault) {
            $log->(2, "quellnet: a host of $node answered; its flag $flag was not made by this"
                . " call and stays; $fault");
        } else {
            $log->(2, "quellnet: $node answered after all; its flag $flag was not made by"
                . ' this call and stays');
        }
        return;
    }
    my ($flag, $device, $inode, $time) = @{$call->{claim}};
    $call->{claim} = undef;
    require Time::HiRes;
    my @status = Time::HiRes::lstat($flag);
    if (!@status || $status[0] != $device || $status[1] != $inode || $status[9] != $time) {
        return unless defined $fault;
        if (@status) {
            $log->(2, "quellnet: a host of $node answered; its flag $flag was made again in"
                . " this call and stays; $fault");
        } else {
            $log->(2, "quellnet: no hold for $node: $fault");
        }
        return;
    }
    my $lifted = unlink $flag;
    my $why = "$!";
    if (defined $fault && $lifted) {
        $log->(1, "quellnet: a host of $node answered, so its flag $flag is removed; $fault");
    } elsif (defined $fault) {
        $log->(1, "quellnet: a host of $node answered, but its flag $flag can't be removed:"
            . " $why; $fault");
    } elsif ($lifted) {
        $log->(1, "quellnet: $node answered after all: its flag $flag is removed");
    } else {
        $log->(1, "quellnet: $node answered after all, but its flag $flag can't be removed:"
            . " $why");
    }
    return;
}

1;

__END__

=head1 NAME

Quellnet::Hold - the raise, the lift and binkd's hold file of a call, for the binkd hook

=head1 SYNOPSIS

    my %context = (config => \%config, domain => \%domain, log => \&log, load => \&load,
        call => \%call);
    Quellnet::Hold::hold_failed_call(\%context, '2:5020/2@fidonet');
    Quellnet::Hold::lift_claim(\%context, '2:5020/2@fidonet');

=head1 DESCRIPTION

C<honour_flag> writes binkd's hold file of a node whose flag holds, and skips the call.
C<hold_failed_call> has the tool raise the flag of a node whose call failed through the remote,
and claims the flag when no live hold was there before. C<lift_claim> removes that flag again
when a later host of the node answers in the same call. C<hold_session> raises the flags of a
session's remote addresses whose passwords binkd checked. C<keep_hold> writes binkd's hold file,
never shortening one, never through a symbolic link, and under root never in a directory that
another user could redirect. C<hold_time> reads the time in a hold file without blocking on a
FIFO or following a link.

Each function that needs more than its arguments takes a context: a hash that the hooks file
owns, with binkd's C<%config> and C<%domain>, a logger, a loader of the hook's other modules and
the state of the call. The module keeps no state of its own and runs nothing when it is loaded;
it needs L<Quellnet::Name> loaded before it, and loads the other modules through the context's
loader.

=head1 FUNCTIONS

C<honour_flag(CONTEXT, ADDRESS, FLAG, TIME)>, C<usable_flag(CONTEXT, ADDRESS)>,
C<shown_time(TIME, WITH_YEAR)>, C<keep_hold(CONTEXT, ADDRESS, UNTIL)>,
C<hold_time(FILE)>, C<through_link(FILE, OUTBOUND)>,
C<raise(CONTEXT, ADDRESS)>, C<hold_failed_call(CONTEXT, NODE)>,
C<hold_session(CONTEXT, SECURE, ADDRESSES, NODES)>, C<lift_claim(CONTEXT, NODE, FAULT)>.

=cut
