package Quellnet::Failure;

# Which failures that binkd reports hold the node called, and what an error in a call of ours does.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

# binkd's $BAD_* code of a kind, from the codes the hook passes (a hash of CALL, MERR, MBSY, IO,
# TIMEOUT, AKA and AUTH), or the number binkd 1.1a gives it where binkd has none.
sub bad {
    my ($codes, $name) = @_;
    my %fallback = (CALL => 1, MERR => 2, MBSY => 3, IO => 4, TIMEOUT => 5, AKA => 6, AUTH => 7);
    my $code = $codes->{$name};
    return defined $code ? $code : $fallback{$name};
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
sub failure_holds {
    my ($codes, $code, $text) = @_;
    $text = '' unless defined $text;
    return (0, "binkd named no failure ($text)") unless defined $code;
    return (1) if $code == bad($codes, 'CALL') || $code == bad($codes, 'TIMEOUT');
    if ($code == bad($codes, 'IO')) {
        return (1) if grep { $_->[0] eq $text && $_->[1] eq 'remote' } @io_failures;
        return (0, "the session failed on our side ($text)");
    }
    return (0, "it answered busy, which anyone can cause ($text)", 1)
        if $code == bad($codes, 'MBSY');
    return (0, "it is not the node we called, a set-up fault to mend ($text)", 1)
        if $code == bad($codes, 'AKA');
    return (0, "it can't authenticate as our node line asks, a set-up fault to mend ($text)", 1)
        if $code == bad($codes, 'AUTH');
    return (0, "it refused the session, a set-up fault to mend ($text)", 1)
        if $code == bad($codes, 'MERR');
    return (0, "binkd reported an error of kind $code ($text)");
}

# An error in a call of ours, with a context as Quellnet::Hold takes it: a failure of the
# remote's raises the node's hold (the call has no after_session when it could not connect). A
# remote that answered, if only with a set-up fault or busy, is reachable: the hold an earlier
# host's failure claimed in this call is lifted, as after a good answer. Any other cause is told.
sub after_error {
    my ($context, $node, $codes, $code, $text) = @_;
    my ($holds, $cause, $answered) = failure_holds($codes, $code, $text);
    if ($holds) {
        Quellnet::Hold::hold_failed_call($context, $node) if $context->{load}->('Hold');
    } elsif ($answered && $context->{call}{failure_held}) {
        Quellnet::Hold::lift_claim($context, $node, $cause) if $context->{load}->('Hold');
    } else {
        tell_cause($context, $node, $cause);
    }
    return;
}

# A cause that holds nothing, logged once per call.
sub tell_cause {
    my ($context, $node, $cause) = @_;
    return if $context->{call}{told}{$cause}++;
    $context->{log}->(2, "quellnet: no hold for $node: $cause");
    return;
}

1;

__END__

=head1 NAME

Quellnet::Failure - which failures that binkd reports hold the node called

=head1 SYNOPSIS

    my ($holds, $cause, $answered) =
        Quellnet::Failure::failure_holds({CALL => $BAD_CALL, IO => $BAD_IO}, $where, $error);

=head1 DESCRIPTION

A call that could not connect, a session that timed out, and a session that the remote broke off or
reset hold the node called. With C<$BAD_IO>, the module sorts binkd's text by a table of the texts
that binkd 1.1a gives there, each whole. A text that is not in the table holds nothing. A busy
answer, a remote that is not the node called, one that can't authenticate as the node line asks, and
one that refuses the session hold nothing, and the remote answered. A session that failed on our
side, and an error of a kind binkd has not named, hold nothing. The codes are binkd's C<$BAD_*>
values, which the hook passes; a kind without a code has binkd 1.1a's number.

C<after_error> does what an error in a call of ours calls for: it has L<Quellnet::Hold> raise
the hold, or lift the one that this call claimed, or logs the cause that holds nothing, once per
call (C<tell_cause>). It takes a context as L<Quellnet::Hold> does. The module keeps no state and
runs nothing when it is loaded.

=head1 FUNCTIONS

C<failure_holds(CODES, WHERE, TEXT)>, C<bad(CODES, NAME)>,
C<after_error(CONTEXT, NODE, CODES, WHERE, TEXT)>, C<tell_cause(CONTEXT, NODE, CAUSE)>.

=cut
