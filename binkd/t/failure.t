# Quellnet::Failure: which failures that binkd reports hold the node called.
package main;

use strict;
use warnings;
use FindBin ();
use lib "$FindBin::Bin/../lib";
use Test::More;
use Quellnet::Failure;

# Only the remote's own failures, or its way's, hold. binkd 1.1a gives $BAD_IO (4) for every
# failure of the session's connection, its timeout among them. Each text it gives there is sorted,
# and one that it does not give is ours. Each case: where, binkd's text, whether it holds, the
# cause shown, whether the remote answered.
my @failures = (
    [1, 'Connection refused', 1],
    [1, 'No route to host', 1],
    [5, 'timeout', 1], # a kind binkd names but 1.1a does not give
    [4, 'Timeout!', 1],
    [4, 'connection closed by foreign host', 1],
    [4, 'Connection reset by peer', 1],
    [4, 'Broken pipe', 1],
    [4, 'Connection timed out', 1],
    [4, 'No route to host', 1],
    [4, 'Network is unreachable', 1],
    [4, 'Connection refused', 1],
    [4, 'Local error saving file', 0, qr/on our side/, 0],
    [4, 'Interrupted system call', 0, qr/on our side/, 0],
    [4, 'Bad file descriptor', 0, qr/on our side/, 0],
    [4, 'Invalid argument', 0, qr/on our side/, 0],
    [4, 'Cannot allocate memory', 0, qr/on our side/, 0],
    [4, 'No buffer space available', 0, qr/on our side/, 0],
    [4, 'Bad address', 0, qr/on our side/, 0],
    [4, 'Transport endpoint is not connected', 0, qr/on our side/, 0],
    [4, 'Socket operation on non-socket', 0, qr/on our side/, 0],
    [4, 'timeout!', 0, qr/on our side/, 0],          # binkd's log line, not its on_error text
    [4, 'recv: Connection reset by peer', 0, qr/on our side/, 0], # nor is this
    [4, 'Timeout!!', 0, qr/on our side/, 0],         # a text is matched whole
    [4, '', 0, qr/on our side/, 0],
    [4, undef, 0, qr/on our side/, 0],
    [3, 'Timeout!', 0, qr/busy/, 1],                 # the text counts only with $BAD_IO
    [3, 'got M_BSY: Secure AKA 2:5020/1@fidonet busy', 0, qr/busy, which anyone can cause/, 1],
    [3, 'got M_BSY: Too many servers', 0, qr/busy/, 1],
    [6, 'Remote has no needed AKA', 0, qr/not the node we called/, 1],
    [7, 'CRAM-MD5 is not supported by remote', 0, qr/can't authenticate/, 1],
    [2, 'Bad password', 0, qr/refused the session/, 1],
    [9, 'odd', 0, qr/an error of kind 9/, 0],
    [undef, '', 0, qr/named no failure/, 0],
);
# binkd's codes as binkd 1.1a numbers them, and none: the module's own numbers stand in.
for my $codes ({CALL => 1, MERR => 2, MBSY => 3, IO => 4, TIMEOUT => 5, AKA => 6, AUTH => 7}, {}) {
    my $with = %{$codes} ? "binkd's codes" : 'no codes';
    for (@failures) {
        my ($where, $text, $holds, $shown, $answered) = @{$_};
        my ($held, $cause, $answer) = Quellnet::Failure::failure_holds($codes, $where, $text);
        $text = '' unless defined $text;
        my $case = "$with, failure " . (defined $where ? $where : 'none') . " ($text)";
        is($held, $holds, "$case: " . ($holds ? 'holds' : 'no hold'));
        next unless defined $shown;
        like($cause, $shown, "$case: the cause names it");
        like($cause, qr/\Q$text\E/, "$case: the cause quotes binkd") if $text ne '';
        is($answer ? 1 : 0, $answered, "$case: " . ($answered ? 'answered' : 'no answer'));
    }
}
# The codes that binkd passes count, not the module's numbers: with CALL 11, 1 is no refusal.
my %moved = (CALL => 11, MERR => 12, MBSY => 13, IO => 14, TIMEOUT => 15, AKA => 16, AUTH => 17);
is((Quellnet::Failure::failure_holds(\%moved, 11, 'Connection refused'))[0], 1, 'code 11 holds');
is((Quellnet::Failure::failure_holds(\%moved, 1, 'Connection refused'))[0], 0, 'code 1 does not');
like((Quellnet::Failure::failure_holds(\%moved, 13, 'busy'))[1], qr/answered busy/, 'code 13 busy');

# Each text of the module's table is the C library's text of the errno it names, or one of
# binkd's own: a text that differs in a letter would never match what binkd gives.
{
    require POSIX;
    my %errno_text;
    for my $name (qw(ECONNRESET EPIPE ETIMEDOUT EHOSTUNREACH ENETUNREACH ECONNREFUSED EINTR EBADF
        EINVAL ENOMEM ENOBUFS EFAULT ENOTCONN ENOTSOCK)) {
        local $! = POSIX->can($name)->();
        $errno_text{"$!"} = $name;
    }
    my %binkd_own = map { $_ => 1 } ('Timeout!', 'connection closed by foreign host',
        'Local error saving file');
    my $module = $INC{'Quellnet/Failure.pm'};
    open my $in, '<', $module or die "$module: $!";
    my @listed = map { /^\s+\['([^']+)', '(?:remote|ours)'\],/ ? $1 : () } <$in>;
    close $in;
    is(scalar @listed, 17, "the module's table of binkd's I/O failures has 17 texts");
    for my $text (@listed) {
        ok($binkd_own{$text} || $errno_text{$text}, "the table's text '$text' is one binkd gives");
        ok((grep { defined $_->[0] && $_->[0] == 4 && defined $_->[1] && $_->[1] eq $text }
            @failures), "the table's text '$text' has a case above");
    }
}

done_testing();
1;
