# Quellnet::Failure: which failures that binkd reports hold the node called.
package main;

use strict;
use warnings;
use FindBin ();
use lib "$FindBin::Bin/../lib";
use Test::More;
use Quellnet::Failure;

# Only the remote's own failures, or its way's, hold. Each case: where, binkd's text, whether it
# holds, the cause shown, whether the remote answered.
my @failures = (
    [1, 'Connection refused', 1],
    [1, 'No route to host', 1],
    [5, 'timeout', 1],
    [4, 'connection closed by foreign host', 1],
    [4, 'recv: Connection reset by peer', 1],
    [4, 'send: Broken pipe', 1],
    [4, 'recv: Connection timed out', 1],
    [4, 'recv: Bad address', 0, qr/on our side/, 0],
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

done_testing();
1;
