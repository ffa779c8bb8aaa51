# QUELLNET holds for binkd's Perl hooks: set-up and settings (POD), then the hooks, policy, helpers.

=head1 NAME

quellnet.pl - binkd hooks that hold a node's calls for an hour after the node failed us

=head1 SYNOPSIS

In F<binkd.cfg> (every C<perl-var> line is optional):

    perl-hooks /usr/share/quellnet/binkd/quellnet.pl
    perl-var quellnet_flags /var/spool/ftn/quellnet
    perl-var quellnet_masks "all !2:5020/999"
    perl-var quellnet_when failed
    perl-var quellnet_tool /usr/bin/quellnet

=head1 DESCRIPTION

This file makes binkd stop calling a node for an hour after a call to the node failed. A hold is
the state of a node that binkd doesn't call. The flag is an empty file in the flag directory,
which the B<quellnet> tool makes. binkd's hold file is the F<.hld> file in binkd's outbound.

When a call of ours fails through the remote or the way to it, the hook runs the tool, and the
tool makes the node's flag. The next time binkd is about to call the node, the hook writes
binkd's hold file and skips that call. binkd then makes no call to the node until the flag is an
hour old. The guide is F</usr/share/doc/quellnet/README.binkd>.

=head1 SETTINGS

=over

=item quellnet_flags

The flag directory. It is an absolute path, with or without a trailing C</>. A path followed by
C</.EXT> names the flags' extension; the default is C<.hat>. No component of the path may be
empty or C<.>, or begin with C<..>. The default is F</var/spool/ftn/quellnet>. The hook makes the
directory, mode 0750, when it is missing. The hook logs any other form when binkd starts, and
then holds nothing.

The hook uses no flag from a directory that another user could change. Another user is anyone but
binkd's user and root. Such a directory is one that another user owns, whatever its mode, or one
that others can write. A directory above it of that kind, or a link on its way, counts as well.
A sticky directory above, such as F</tmp>, doesn't count for the mode. A directory that its group
can write is logged as a warning. If binkd runs as root, such a directory is unsafe.

=item quellnet_masks

Address masks for the tool, separated by blanks. Quote a value of more than one mask. The default
is C<all>.

=item quellnet_when

C<failed> (the default), C<session> or C<both>, in any case. With C<failed>, the hook holds the
node that we called after a failure of the remote. With C<session>, the hook holds, after each
session, the remote's addresses whose passwords binkd checked in it.

=item quellnet_tool

The tool to run. The default is C<quellnet>, found on C<PATH>. The hook starts it with an
argument list, never through a shell.

=back

=head1 START CHECKS

The hook checks the settings and the flag directory when binkd loads this file. If binkd runs as
root, it checks each outbound as well. binkd loads the file at start. It loads it again in each
process that reloads an edited configuration (C<binkd -C>). If binkd runs as root, the hook
writes no hold file into an outbound that another user could write or replace. It then skips
each call to a held node itself.

=head1 WHICH FAILURES HOLD

A call that could not connect (refused, unreachable, timed out), and a session that the remote
broke off, reset or let time out, hold the node called. A busy answer (anyone can cause one), a
remote that refuses the session (a wrong password), is not the node we called or can't
authenticate as our node line asks (set-up faults, which a hold would hide for an hour), and a
session that failed on our side (a full inbound) hold nothing; each is logged at level 2.

=head1 LIFTING A HOLD

Remove the flag and binkd's hold file, or run C<quellnet-holds --lift ADDRESS>. A node can have
several hosts. When a later host answers in the same call, the hook lifts the hold that an earlier
host's failure raised. It does so even when the later host answers with a fault that holds
nothing, such as busy, another node or a refused session. A hold that was there before the call
stays.

=head1 A SYSOP'S OWN HOOKS FILE

binkd loads one hooks file. Require this one at the top of yours, and call
C<quellnet_on_start>, C<quellnet_on_call>, C<quellnet_on_error> and C<quellnet_after_session>
from your hooks. A hook that your file does not define is ours. The start checks run once, when
the require loads this file.

=head1 SEE ALSO

L<quellnet(1)>, L<quellnet-holds(1)>, L<binkd(8)>, F</usr/share/doc/quellnet/README.binkd>.

=cut

package main; # binkd's variables and hooks, also when a sysop's file of another package requires us

use strict;
# No module besides: binkd loads this file into each poll it starts and into the daemon whose
# copy each session is, so each one the hook needs (Fcntl, Time::HiRes, Errno, POSIX) is loaded
# on the rare path that uses it. Every warning is on as "use warnings" turns them on, without
# warnings.pm and its 300 kB: a mask of every category, longer than any Perl's, is Perl's "all".
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.4.0';

# What binkd hands the hooks.
our ($addr, $where, $error, $rc, $call, $secure, @he, %node, %config, %domain);
our ($BAD_CALL, $BAD_MERR, $BAD_MBSY, $BAD_IO, $BAD_TIMEOUT, $BAD_AKA, $BAD_AUTH);

my %defaults = (
    quellnet_flags => '/var/spool/ftn/quellnet',
    quellnet_masks => 'all',
    quellnet_when  => 'failed',
    quellnet_tool  => 'quellnet',
);
my $hold_seconds = 3600;
my $ahead_seconds = 60;     # a flag dated further ahead holds nothing
sub quellnet_tool_seconds { return 10 } # the longest the hook waits for the tool
my $output_limit = 4096;    # the most of the tool's output that is read
my $report_limit = 400;     # the most of it that is logged: binkd cuts a log line at 1 KiB
my $flagdir_limit = 254;    # the tool's limits on the flag directory text and the flag path
my $path_limit = 255;

# What one call has done so far: binkd runs on_call, on_error and after_session of a call of ours
# in one process of its own. The claim is the flag this call raised where no live hold was
# (path, device, inode, time), which a later host's answer may lift again.
my $called;
my $failure_held = 0;
my $claim;
my %told;

# ---- binkd's hooks ----

# binkd starts: settings it can't use, an unsafe flag directory and, for a binkd run as root, an
# outbound that another user could redirect are said once here.
sub quellnet_on_start {
    quellnet_start_checks();
    return 1;
}

# binkd is about to call a node: while the node's flag holds, binkd's own hold file is written
# so that binkd makes no further call until the hold ends, and this call is skipped.
sub quellnet_on_call {
    ($called, $failure_held, $claim) = ($addr, 0, undef);
    %told = ();
    return 1 unless defined $addr;
    my $flag = quellnet_flag_path(quellnet_setting('quellnet_flags'), quellnet_address($addr));
    my ($time) = defined $flag ? quellnet_flag_time($flag) : ();
    # Only a flag that is there has its directory judged, as it stands now: a node without one,
    # nearly every call, costs one lstat.
    return 1 unless defined $time && defined quellnet_usable_flag($addr);
    my $now = time;
    if ($time > $now + $ahead_seconds) {
        main::Log(1, "quellnet: $addr not held: its flag $flag is dated ahead of the clock ("
            . quellnet_shown_time($time, 'year') . '), so it holds nothing');
        return 1;
    }
    my $until = quellnet_live_until($time, $now);
    return 1 unless defined $until;
    my $shown = quellnet_shown_time($until);
    my ($file, $why) = quellnet_keep_hold($addr, $until);
    if (defined $why) {
        main::Log(1, "quellnet: $addr is held until $shown by $flag; binkd's hold file $file"
            . " can't be written ($why), so each call is skipped here");
    } else {
        main::Log(1, "quellnet: $addr is held until $shown by $flag; binkd holds it by $file");
    }
    return 0;
}

# An error in a session or call. A call that could not connect has no after_session, so its hold
# is raised here; so is any other failure of the remote's in a call of ours. A remote that
# answered, if only with a set-up fault or busy, is reachable: the hold an earlier host's failure
# claimed in this call is lifted, as after a good answer.
sub quellnet_on_error {
    my $node = defined $addr ? $addr : $called;
    my $ours = defined $called || defined $where && defined $BAD_CALL && $where == $BAD_CALL;
    return 1 unless defined $node && $ours;
    my ($holds, $cause, $answered) = quellnet_failure_holds($where, $error);
    if ($holds) {
        quellnet_hold_failed_call($node);
    } elsif ($answered && $failure_held) {
        quellnet_lift_claim($node, $cause);
    } else {
        quellnet_tell($node, $cause);
    }
    return 1;
}

# A session ended. A call of ours that failed with no fault of the remote's named holds nothing;
# one that ended well lifts the hold an earlier host's failure claimed. With quellnet_when
# session, each address of the remote whose password binkd checked is held, and no other.
sub quellnet_after_session {
    if ($call) {
        my $node = defined $called ? $called : $addr;
        if ($rc) {
            quellnet_lift_claim($node);
        } elsif (defined $node && !$failure_held && !%told) {
            quellnet_tell($node, "the session failed, and binkd named no fault of the remote's");
        }
    }
    return 1 if quellnet_when() eq 'failed';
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
    if (@unproven) {
        main::Log(2, "quellnet: no hold for @unproven: no password of theirs was checked in this"
            . ' session');
    }
    my %seen;
    for my $address (@proven) {
        quellnet_raise($address) unless $seen{quellnet_flag_name(quellnet_address($address))}++;
    }
    return 1;
}

# Loaded as the perl-hooks file, these are binkd's hooks. Required from the top of a sysop's own
# file, which Perl compiled whole before this runs, the sysop's hooks stay as they are.
*main::on_start = \&quellnet_on_start unless defined &main::on_start;
*main::on_call = \&quellnet_on_call unless defined &main::on_call;
*main::on_error = \&quellnet_on_error unless defined &main::on_error;
*main::after_session = \&quellnet_after_session unless defined &main::after_session;

# ---- the start checks ----

# What binkd's start says, once in each loading of this file: binkd runs it when it loads the
# file (at start, and in each of its processes that reloads an edited configuration, which calls
# no on_start), and on_start, or a sysop's on_start, when it is called.
my $checked = 0;
sub quellnet_start_checks {
    return if $checked++;
    quellnet_check_when();
    quellnet_check_flag_directory();
    quellnet_check_outbounds() if $> == 0;
    return;
}

sub quellnet_check_when {
    my $when = quellnet_setting('quellnet_when');
    if (lc($when) ne quellnet_when()) {
        main::Log(1, "quellnet: perl-var quellnet_when $when is not failed, session or both;"
            . ' failed is used');
    }
    return;
}

# The flag directory's form and safety; a missing one is made where that is safe.
sub quellnet_check_flag_directory {
    my $flags = quellnet_flag_directory(quellnet_setting('quellnet_flags'));
    my $directory = $flags->{directory};
    if (!defined $directory) {
        main::Log(1, "quellnet: perl-var quellnet_flags $flags->{text} is not an absolute"
            . ' directory, optionally followed by /.EXT; no node is held');
        return;
    }
    my @state = @{$flags->{state}};
    if ($state[0] eq 'missing') {
        my $trouble = quellnet_make_directory($directory);
        if ($trouble ne '') {
            main::Log(1, "quellnet: cannot make the flag directory $directory: $trouble;"
                . ' no node is held until it exists');
        }
        @state = quellnet_directory_state($directory);
    }
    if ($state[0] eq 'unsafe') {
        main::Log(1, 'quellnet: ' . quellnet_state_text('the flag directory', $directory, @state)
            . ', which is unsafe; no node is held from it');
    } elsif ($state[0] eq 'group') {
        main::Log(1, 'quellnet: warning: '
            . quellnet_state_text('the flag directory', $directory, @state));
    }
    return;
}

# binkd runs as root: each outbound that another user could redirect is said, once for all the
# domains that share it.
sub quellnet_check_outbounds {
    my %seen;
    for my $name (sort keys %domain) {
        my $outbound = quellnet_outbound($name);
        next unless defined $outbound && !$seen{$outbound}++;
        my @state = quellnet_directory_state($outbound, 0);
        next unless $state[0] eq 'unsafe';
        main::Log(1, 'quellnet: binkd runs as root, and '
            . quellnet_state_text("the outbound of $name", $outbound, @state)
            . '; no hold file is written in it');
    }
    return;
}

# Whether binkd loads this file: binkd's Log is there, and its settings are.
sub quellnet_in_binkd {
    return defined &main::Log && %config ? 1 : 0;
}

# ---- policy ----

# binkd's $BAD_* code, or the number binkd 1.1a gives it when the hooks run outside binkd.
sub quellnet_bad {
    my ($name) = @_;
    my %seen = (CALL => [$BAD_CALL, 1], MERR => [$BAD_MERR, 2], MBSY => [$BAD_MBSY, 3],
        IO => [$BAD_IO, 4], TIMEOUT => [$BAD_TIMEOUT, 5], AKA => [$BAD_AKA, 6],
        AUTH => [$BAD_AUTH, 7]);
    my ($code, $fallback) = @{$seen{$name}};
    return defined $code ? $code : $fallback;
}

# The texts that binkd 1.1a gives with $BAD_IO, and whose failure each is. binkd gives them in
# protocol.c: protocol() when nothing came for the "timeout" setting or its select() failed,
# recv_block() and send_block() when the connection failed, and three places that save a received
# file. For a failed recv() or send() (read() or write() for a -pipe node) and for select(), the
# text is strerror() of errno. binkd sets no locale, so these are the C library's English texts.
# A text that is not listed is ours, and holds nothing.
my @io_failures = ( # text | whose failure | where binkd gives it
    ['Timeout!', 'remote'],                          # protocol(): nothing came for "timeout" s
    ['connection closed by foreign host', 'remote'], # recv_block(): recv() read the end
    ['Connection reset by peer', 'remote'],          # recv_block(), send_block(): ECONNRESET
    ['Broken pipe', 'remote'],                       # send_block(): EPIPE, the remote closed
    ['Connection timed out', 'remote'],              # recv_block(), send_block(): ETIMEDOUT
    ['No route to host', 'remote'],                  # recv_block(), send_block(): EHOSTUNREACH
    ['Network is unreachable', 'remote'],            # recv_block(), send_block(): ENETUNREACH
    ['Connection refused', 'remote'],                # recv_block(), send_block(): ECONNREFUSED
    ['Local error saving file', 'ours'],             # start_file_recv(), recv_block(): inbound
    ['Interrupted system call', 'ours'],             # protocol()'s select(): EINTR
    ['Bad file descriptor', 'ours'],                 # select(), recv(), send(): EBADF
    ['Invalid argument', 'ours'],                    # select(), recv(), send(): EINVAL
    ['Cannot allocate memory', 'ours'],              # select(), recv(), send(): ENOMEM
    ['No buffer space available', 'ours'],           # send_block(): ENOBUFS
    ['Bad address', 'ours'],                         # recv_block(), send_block(): EFAULT
    ['Transport endpoint is not connected', 'ours'], # recv_block(), send_block(): ENOTCONN
    ['Socket operation on non-socket', 'ours'],      # recv_block(), send_block(): ENOTSOCK
);

# Whether a failure that binkd reported is the remote's, or that of the way to it: (1) when it
# holds, else (0, why not, whether the remote answered). Only these prove nothing about us and
# can't be caused by a third party: a busy answer can (anyone may present our address there
# first), and a refused address or password is a set-up fault that an hour's hold would only hide.
sub quellnet_failure_holds {
    my ($code, $text) = @_;
    $text = '' unless defined $text;
    return (0, "binkd named no failure ($text)") unless defined $code;
    return (1) if $code == quellnet_bad('CALL') || $code == quellnet_bad('TIMEOUT');
    if ($code == quellnet_bad('IO')) {
        return (1) if grep { $_->[0] eq $text && $_->[1] eq 'remote' } @io_failures;
        return (0, "the session failed on our side ($text)");
    }
    return (0, "it answered busy, which anyone can cause ($text)", 1)
        if $code == quellnet_bad('MBSY');
    return (0, "it is not the node we called, a set-up fault to mend ($text)", 1)
        if $code == quellnet_bad('AKA');
    return (0, "it can't authenticate as our node line asks, a set-up fault to mend ($text)", 1)
        if $code == quellnet_bad('AUTH');
    return (0, "it refused the session, a set-up fault to mend ($text)", 1)
        if $code == quellnet_bad('MERR');
    return (0, "binkd reported an error of kind $code ($text)");
}

# Whether a raise may call the flag its own: only when no live hold was there before it (no
# flag, or one an hour old or older, or one dated ahead, which holds nothing). A live hold
# belongs to someone else, a sysop, a script or another binkd process, and is never lifted.
sub quellnet_claims {
    my ($before, $now) = @_;
    return defined quellnet_live_until($before, $now) ? 0 : 1;
}

# The end of the hold that a flag of that time makes now, or undef when it holds nothing: no
# flag, one an hour old or older, or one dated more than a minute ahead of the clock.
sub quellnet_live_until {
    my ($time, $now) = @_;
    return if !defined $time || $time > $now + $ahead_seconds;
    my $until = quellnet_hold_end($time);
    return if $now >= $until;
    return $until;
}

sub quellnet_hold_end {
    my ($time) = @_;
    return $time + $hold_seconds;
}

# quellnet_when as the hook takes it: failed, session or both; failed for any other value. It is
# judged once for each text the setting has: binkd's start judges it, so that each session's copy
# of a daemon only looks it up.
my %when_of;
sub quellnet_when {
    my $text = $config{quellnet_when};
    $text = '' unless defined $text;
    return $when_of{$text} if exists $when_of{$text};
    my $when = lc quellnet_setting('quellnet_when');
    return $when_of{$text} = $when =~ /\A(?:failed|session|both)\z/ ? $when : 'failed';
}

# A call of ours failed through the remote: its node is held, once per call.
sub quellnet_hold_failed_call {
    my ($node) = @_;
    return if $failure_held || quellnet_when() eq 'session';
    $failure_held = 1;
    my $flag = quellnet_usable_flag($node);
    return unless defined $flag;
    my ($before) = quellnet_flag_time($flag);
    my $claims = quellnet_claims($before, time);
    return unless quellnet_raise($node) && $claims;
    require Time::HiRes;
    my @status = Time::HiRes::lstat($flag); # the time to the nanosecond: another raise shows
    $claim = [$flag, @status[0, 1, 9]] if @status;
    return;
}

# A later host of the node answered: the flag this call claimed is removed, if no later raise
# renewed it; a hold that was there before the call stays. A fault that the answer showed (a
# set-up fault, busy) is named in the same line, once per call, or alone where there is no hold.
sub quellnet_lift_claim {
    my ($node, $fault) = @_;
    return if defined $fault && $told{$fault}++;
    return unless $failure_held;
    if (!defined $claim) {
        my $flag = quellnet_usable_flag($node);
        my ($time) = defined $flag ? quellnet_flag_time($flag) : ();
        if (!defined quellnet_live_until($time, time)) {
            main::Log(2, "quellnet: no hold for $node: $fault") if defined $fault;
        } elsif (defined $fault) {
            main::Log(2, "quellnet: a host of $node answered; its hold $flag was there before this"
                . " call and stays; $fault");
        } else {
            main::Log(2, "quellnet: $node answered after all; its hold $flag was there before"
                . ' this call and stays');
        }
        return;
    }
    my ($flag, $device, $inode, $time) = @{$claim};
    $claim = undef;
    require Time::HiRes;
    my @status = Time::HiRes::lstat($flag);
    if (!@status || $status[0] != $device || $status[1] != $inode || $status[9] != $time) {
        return unless defined $fault;
        if (@status) {
            main::Log(2, "quellnet: a host of $node answered; its hold $flag was raised again in"
                . " this call and stays; $fault");
        } else {
            main::Log(2, "quellnet: no hold for $node: $fault");
        }
        return;
    }
    my $lifted = unlink $flag;
    my $why = "$!";
    if (defined $fault && $lifted) {
        main::Log(1, "quellnet: a host of $node answered, so its hold $flag is lifted; $fault");
    } elsif (defined $fault) {
        main::Log(1, "quellnet: a host of $node answered, but its hold $flag can't be lifted:"
            . " $why; $fault");
    } elsif ($lifted) {
        main::Log(1, "quellnet: $node answered after all: its hold $flag is lifted");
    } else {
        main::Log(1, "quellnet: $node answered after all, but its hold $flag can't be lifted:"
            . " $why");
    }
    return;
}

# A cause that holds nothing, logged once per call.
sub quellnet_tell {
    my ($node, $cause) = @_;
    return if $told{$cause}++;
    main::Log(2, "quellnet: no hold for $node: $cause");
    return;
}

# A time in the local zone as the hook's lines show it: 22/12 06:30:45, with the year
# 22/12/2026 06:30:45.
sub quellnet_shown_time {
    my ($time, $with_year) = @_;
    my ($second, $minute, $hour, $day, $month, $year) = localtime $time;
    return sprintf '%02d/%02d/%04d %02d:%02d:%02d', $day, $month + 1, $year + 1900, $hour,
        $minute, $second if $with_year;
    return sprintf '%02d/%02d %02d:%02d:%02d', $day, $month + 1, $hour, $minute, $second;
}

# ---- names and paths ----

sub quellnet_setting {
    my ($name) = @_;
    my $value = $config{$name};
    return $defaults{$name} unless defined $value && $value =~ /\S/;
    $value =~ s/\A\s+|\s+\z//g;
    return $value;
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
# the standard CRC-32 of that text (zlib's), as eight lower-case hexadecimal digits: the CRC
# register before its final complement.
sub quellnet_flag_name {
    my ($address) = @_;
    my $cut = index $address, '.0';
    $address = substr $address, 0, $cut if $cut >= 0;
    my $table = quellnet_crc_table();
    my $crc = 0xFFFFFFFF;
    $crc = $crc >> 8 ^ $table->[($crc ^ $_) & 0xFF] for unpack 'C*', $address;
    return sprintf '%08x', $crc;
}

# The standard CRC-32's table (reflected, polynomial 0xEDB88320), made once.
my @crc_table;
sub quellnet_crc_table {
    @crc_table = map {
        my $crc = $_;
        $crc = $crc & 1 ? $crc >> 1 ^ 0xEDB88320 : $crc >> 1 for 1 .. 8;
        $crc;
    } 0 .. 255 unless @crc_table;
    return \@crc_table;
}

# The flag directory and extension that a quellnet_flags text names: an absolute directory,
# optionally with a trailing "/", or one followed by "/.EXT". () for any other form, whose reading
# by the tool this hook would have to guess. The last text's form is kept: each call reads the
# same setting, which binkd's start has read already.
my ($form_text, @form);
sub quellnet_flags_form {
    my ($text) = @_;
    return @form if defined $text && defined $form_text && $text eq $form_text;
    @form = quellnet_parse_flags($text);
    $form_text = $text;
    return @form;
}

sub quellnet_parse_flags {
    my ($text) = @_;
    return () unless defined $text && length $text <= $flagdir_limit;
    my ($directory, $extension) = ($text, '.hat');
    if ($directory =~ s{/(\.[^./]+)\z}{}s) {
        $extension = $1;
        $extension =~ tr/A-Z/a-z/;
    } else {
        $directory =~ s{/\z}{};
    }
    return () unless $directory =~ m{\A(?:/[^/]+)+\z}s;
    return () if grep { /\A\.(?:\.|\z)/ } split m{/}, $directory; # ".", "..", "..x"
    return ($directory, $extension);
}

# The path of the flag the tool raises for the address (the tool's form) with that quellnet_flags
# text; undef for a form not taken, or a path too long for the tool.
sub quellnet_flag_path {
    my ($flags, $address) = @_;
    my ($directory, $extension) = quellnet_flags_form($flags);
    return unless defined $directory;
    my $path = "$directory/" . quellnet_flag_name($address) . $extension;
    return if length $path > $path_limit;
    return $path;
}

# binkd's hold file of an address in a Binkley-style outbound whose default zone is given:
# NNNNnnnn.hld, a point's NNNNnnnn.pnt/0000pppp.hld, another zone's in OUTBOUND.zzz.
sub quellnet_hold_file {
    my ($outbound, $zone_of_outbound, $address) = @_;
    my ($zone, $net, $node, $point) =
        $address =~ m{\A(\d+):(\d+)/(\d+)(?:\.(\d+))?(?:\@.*)?\z}s or return;
    $outbound =~ s{/+\z}{};
    $outbound .= sprintf '.%03x', $zone if $zone != $zone_of_outbound;
    my $base = sprintf '%s/%04x%04x', $outbound, $net, $node;
    return $point ? sprintf('%s.pnt/%08x.hld', $base, $point) : "$base.hld";
}

# ---- files ----

# The flag of binkd's address, when quellnet_flags names a directory that is safe to hold from.
sub quellnet_usable_flag {
    my ($binkd_address) = @_;
    my $flags = quellnet_flag_directory(quellnet_setting('quellnet_flags'));
    return unless quellnet_flags_usable($flags);
    return quellnet_flag_path($flags->{text}, quellnet_address($binkd_address));
}

# The flag directory that a quellnet_flags text names, read, parsed and judged once for binkd's
# user (uid, default ours): {text, directory and extension (undef for a form not taken), state
# (quellnet_directory_state's answer, ['unusable'] for such a form)}.
sub quellnet_flag_directory {
    my ($text, $uid) = @_;
    my ($directory, $extension) = quellnet_flags_form($text);
    my @state = defined $directory ? quellnet_directory_state($directory, $uid) : ('unusable');
    return {text => $text, directory => $directory, extension => $extension, state => \@state};
}

# Whether flags in that directory hold: its form is taken and no one else can write it. A
# missing one is usable: the tool's line says so when it is to raise a flag there.
sub quellnet_flags_usable {
    my ($flags) = @_;
    return $flags->{state}[0] ne 'unusable' && $flags->{state}[0] ne 'unsafe';
}

# The time of a flag that the tool made: a regular file, not a link, with one name. () else.
sub quellnet_flag_time {
    my ($flag) = @_;
    my @status = lstat $flag;
    return () unless @status && -f _ && $status[3] == 1;
    return ($status[9]);
}

# Whether a directory is safe for binkd's user (uid, default ours) to honour and write: others than
# that user and root could neither write it nor, through one above it or a link on its way,
# replace it. ('ok'), ('missing') when it is not there and those above are safe, ('group', mode,
# at) when a group can write it, or ('unsafe', mode, at, owner, why), why 'others', 'owner' or
# 'group'. At is the directory at fault: the one given or one above it. A sticky directory above,
# such as /tmp, doesn't count: only an entry's owner may rename it there. For root, a group that
# can write one is other users who can. One that is not there is skipped: whoever could make it
# must write the one above, which is judged.
sub quellnet_directory_state {
    my ($directory, $uid) = @_;
    $uid = $> unless defined $uid;
    my @status = stat $directory;
    my $missing = !(@status && -d _);
    my @group;
    for my $at (quellnet_directories_up($directory)) {
        next if $at eq $directory && $missing;
        my @up = $at eq $directory ? @status : stat $at;
        next unless @up;
        my ($mode, $owner) = ($up[2] & oct 7777, $up[4]);
        return ('unsafe', $mode, $at, $owner, 'owner')
            if $owner != $uid && $owner != 0; # an owner can make it writable at any time
        next if $at ne $directory && $mode & oct 1000;
        return ('unsafe', $mode, $at, $owner, 'others') if $mode & oct 2;
        return ('unsafe', $mode, $at, $owner, 'group') if $uid == 0 && $mode & oct 20;
        @group = ($mode, $at) if !@group && $mode & oct 20;
    }
    return ('missing') if $missing;
    return ('group', @group) if @group;
    return ('ok');
}

# A directory and each one above it; where one of them is a symbolic link, also where it leads
# and each one above that, link by link, which whoever can write them could change as well.
sub quellnet_directories_up {
    my ($directory) = @_;
    my @paths = ($directory);
    my (@chain, %seen);
    while (defined(my $path = shift @paths)) {
        for my $at (quellnet_lexical_up($path)) {
            next if $seen{$at}++;
            push @chain, $at;
            my $target = -l $at ? readlink $at : undef;
            next unless defined $target && @chain < 1000; # a loop of links ends here
            $target = ($at =~ m{\A(.*)/}s)[0] . "/$target" unless $target =~ m{\A/};
            push @paths, $target;
        }
    }
    return @chain;
}

sub quellnet_lexical_up {
    my ($path) = @_;
    my @chain = ($path);
    push @chain, $path while $path =~ s{/+[^/]+/*\z}{}s && $path ne '';
    push @chain, '/' if $chain[-1] ne '/' && $chain[0] =~ m{\A/};
    return @chain;
}

# What is wrong with a directory that quellnet_directory_state found unsafe or group-writable,
# named as WHAT (such as "the flag directory"): "the flag directory D is writable by others (mode
# 0777)", "... lies in D2, which belongs to another user, uid 1000, who can write it (...)".
sub quellnet_state_text {
    my ($what, $directory, $state, $mode, $at, $owner, $why) = @_;
    my $text = "$what $directory";
    $text .= " lies in $at, which" if $at ne $directory;
    return sprintf '%s is writable by its group (mode %04o)', $text, $mode
        if $state eq 'group' || $why eq 'group';
    return sprintf '%s belongs to another user, uid %d, who can write it (mode %04o)', $text,
        $owner, $mode if $why eq 'owner';
    return sprintf '%s is writable by others (mode %04o)', $text, $mode;
}

# Makes a missing flag directory (its last component only: the tool makes none), mode 0750
# whatever the umask. Returns why it can't, or ''; binkd's start says it, the tool's line later.
sub quellnet_make_directory {
    my ($directory) = @_;
    return '' if -d $directory;
    if (mkdir $directory, oct 750) {
        chmod oct 750, $directory;
        return '';
    }
    return "$!";
}

# Writes binkd's hold file of the node, holding until the time given, unless one holds longer.
# Returns the file and, when it can't be written, why. A binkd run as root writes none where
# another user could redirect it: in an outbound, or a directory of it, that such a user can write
# or replace.
sub quellnet_keep_hold {
    my ($binkd_address, $until) = @_;
    my ($domain_name) = $binkd_address =~ /\@(.+)\z/s;
    my $outbound = defined $domain_name ? quellnet_outbound($domain_name) : undef;
    return ('(none)', "no outbound of domain " . (defined $domain_name ? $domain_name : '?'))
        unless defined $outbound;
    my $zone = $domain{$domain_name}{defzone};
    my $file = quellnet_hold_file($outbound, defined $zone ? $zone : 0, $binkd_address);
    return ('(none)', "no hold file for $binkd_address") unless defined $file;
    return ($file, 'a symbolic link on its way') if quellnet_through_link($file, $outbound);
    return ($file) if quellnet_hold_time($file) >= $until;
    my ($directory) = $file =~ m{\A(.*)/}s;
    if ($> == 0) {
        my @state = quellnet_directory_state($directory, 0);
        return ($file, quellnet_state_text('its directory', $directory, @state)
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

# The outbound of a domain of binkd's, undef for a domain it has none of.
sub quellnet_outbound {
    my ($name) = @_;
    my $entry = $domain{$name};
    return unless ref $entry eq 'HASH' && defined $entry->{path} && defined $entry->{dir};
    return "$entry->{path}/$entry->{dir}";
}

# The time in a hold file, 0 when there is none. Only a regular file is read, and only its
# start: a FIFO or a link planted at the name neither blocks the hook nor leads elsewhere.
sub quellnet_hold_time {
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
sub quellnet_through_link {
    my ($file, $outbound) = @_;
    my $directory = $file;
    while ($directory =~ s{/[^/]*\z}{}s && length $directory > length $outbound) {
        return 1 if -l $directory;
    }
    return 0;
}

# ---- the tool ----

# Runs the tool for one address and logs its report line and status. Returns true when the
# tool raised the flag.
sub quellnet_raise {
    my ($binkd_address) = @_;
    my $flags = quellnet_flag_directory(quellnet_setting('quellnet_flags'));
    return 0 unless quellnet_flags_usable($flags);
    quellnet_make_directory($flags->{directory}) if $flags->{state}[0] eq 'missing';
    my $tool = quellnet_setting('quellnet_tool');
    my @masks = split ' ', quellnet_setting('quellnet_masks');
    my $address = quellnet_address($binkd_address);

    my ($status, $output, $trouble, $stopped) =
        quellnet_run($tool, $address, '1', $flags->{text}, @masks);
    if ($stopped) {
        main::Log(1, "quellnet: $tool took more than " . quellnet_tool_seconds()
            . " s for $address and was stopped; the call goes on");
        return 0;
    }
    my $cut = length $output >= $output_limit ? " (output cut at $output_limit bytes)" : '';
    my $report = join ' ', grep { $_ ne '' } split /[\r\n]+/, $output;
    $report =~ tr/\x00-\x1f\x7f/ /;
    $report = substr($report, 0, $report_limit) . '...' if length $report > $report_limit;
    $report = $trouble if $report eq '';
    $report = 'no report line' if $report eq '';
    if (defined $status && $status == 0) {
        main::Log(1, "quellnet: $report$cut (status 0)");
        return 1;
    }
    if (defined $status && $status == 1 << 8) {
        main::Log(2, "quellnet: $address is not selected by the masks (status 1)");
        return 0;
    }
    my $why = !defined $status ? 'no status'
        : $status & 127 ? 'ended by signal ' . ($status & 127) : 'status ' . ($status >> 8);
    main::Log(1, "quellnet: $address not held: $report$cut ($why); the call goes on");
    return 0;
}

# Runs the tool with an argument list, never through a shell, with no descriptor of binkd's but
# 0, 1 and 2, for quellnet_tool_seconds and at most a second more (a clock of whole seconds:
# loading Time::HiRes would delay the tool's line by a millisecond), and reads at most
# $output_limit bytes of its output. Returns its wait status (undef when there is none), its
# output, a text of what went wrong (or ''), and whether it was stopped.
sub quellnet_run {
    my ($tool, @arguments) = @_;
    pipe my $from_tool, my $to_hook or return (undef, '', "cannot make a pipe: $!", 0);
    my $deadline = time + quellnet_tool_seconds() + 1;
    my $pid = fork;
    return (undef, '', "cannot start $tool: $!", 0) unless defined $pid;
    quellnet_exec($tool, $from_tool, $to_hook, @arguments) if $pid == 0;
    close $to_hook;
    my $output = quellnet_read($from_tool, $deadline);
    close $from_tool; # a tool still writing gets EPIPE or SIGPIPE now
    my ($ended, $status) = quellnet_reap($pid, $deadline);
    return ($status, $output, defined $status ? '' : 'cannot wait for it', 0) if $ended;
    kill 'TERM', $pid;
    ($ended) = quellnet_reap($pid, time + 2);
    if (!$ended) {
        kill 'KILL', $pid;
        quellnet_reap($pid, time + 2);
    }
    return (undef, $output, '', 1);
}

# In the child: standard output to the hook, every other descriptor of binkd's (its sockets,
# its log) closed, then the tool. Never returns.
sub quellnet_exec {
    my ($tool, $from_tool, $to_hook, @arguments) = @_;
    close $from_tool;
    open STDIN, '<', '/dev/null';
    open STDOUT, '>&', $to_hook;
    close $to_hook;
    open STDERR, '>', '/dev/null';
    quellnet_close_descriptors();
    local $SIG{PIPE} = 'DEFAULT'; # binkd ignores it; a tool whose reader has gone may end by it
    {
        local $SIG{__WARN__} = sub { }; # binkd would log Perl's own "Can't exec" besides our line
        exec { $tool } $tool, @arguments or syswrite STDOUT, "cannot run $tool: $!\n";
    }
    require POSIX;
    POSIX::_exit(127); # unlike exit, runs none of binkd's exit handlers
    return;
}

sub quellnet_close_descriptors {
    my @open;
    if (opendir my $fds, '/proc/self/fd') {
        @open = grep { /\A\d+\z/ && $_ > 2 } readdir $fds;
        closedir $fds;
    } else {
        require POSIX;
        my $max = POSIX::sysconf(POSIX::_SC_OPEN_MAX()) || 1024;
        @open = (3 .. ($max > 65536 ? 65536 : $max));
    }
    quellnet_close_descriptor($_) for @open;
    return;
}

# Closes a descriptor, most of them binkd's own, which Perl has no handle of: by closing a handle
# made on it, without loading POSIX into the child. One that a handle of Perl's holds as well
# stays open that way, and is closed by POSIX.
sub quellnet_close_descriptor {
    my ($descriptor) = @_;
    return unless quellnet_close_through_handle($descriptor);
    return unless quellnet_close_through_handle($descriptor);
    require POSIX;
    POSIX::close($descriptor);
    return;
}

# Makes a handle on a descriptor and closes it; false when the descriptor is not open.
sub quellnet_close_through_handle {
    my ($descriptor) = @_;
    open my $handle, '<&=', $descriptor or return 0;
    close $handle;
    return 1;
}

# Reads the tool's output until it ends, the deadline passes or $output_limit bytes came.
sub quellnet_read {
    my ($from_tool, $deadline) = @_;
    my $output = '';
    my $wanted = '';
    vec($wanted, fileno $from_tool, 1) = 1;
    while (length $output < $output_limit) {
        my $left = $deadline - time;
        last if $left <= 0;
        my $ready = select my $readable = $wanted, undef, undef, $left;
        last if $ready < 0 && !quellnet_interrupted();
        next unless $ready > 0;
        my $got = sysread $from_tool, $output, $output_limit - length $output, length $output;
        last if defined $got && $got == 0;
        last if !defined $got && !quellnet_interrupted();
    }
    return $output;
}

# Whether the call that just failed was interrupted by a signal (EINTR), and may be made again.
sub quellnet_interrupted {
    my $errno = $! + 0;
    require Errno;
    return $errno == Errno::EINTR();
}

# Waits for the process until the deadline. Returns whether it ended, and its wait status (undef
# when it can't be had: another wait took it). It has closed its output, lost its reader or been
# told to stop, so it is ending, and the first look mostly finds it ended. Each look that finds
# it still there is followed by a wait twice as long as the one before, from a tenth of a
# millisecond up to 50 ms.
sub quellnet_reap {
    my ($pid, $deadline) = @_;
    my $pause = 0.0001;
    while (1) {
        my $done = waitpid $pid, quellnet_wnohang();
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
sub quellnet_wnohang {
    return 1;
}

# Loaded by binkd, at start or after a reload of an edited configuration: the start checks, and
# the CRC table, which binkd's processes then share.
if (quellnet_in_binkd()) {
    quellnet_start_checks();
    quellnet_crc_table();
}

1;
