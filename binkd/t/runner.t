# Quellnet::Runner: the tool's status, output and end, never through a shell.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/../lib", "$FindBin::Bin/lib";
use POSIX ();
use Test::More;
use Quellnet::Runner;
use Quellnet::Test qw(runs_of write_tool);

my $top = tempdir(CLEANUP => 1);
my $cases = 0;

# Each case: name, the stand-in's body (undef: a tool that isn't there), the wanted status,
# output (a pattern) and trouble.
my $list_descriptors = 'opendir my $fds, q{/proc/self/fd} or die; my $own = fileno $fds;'
    . ' print join(q{ }, sort { $a <=> $b } grep { /\A\d+\z/ && $_ != $own } readdir $fds), "\n";';
my @runner = (
    ['a report and status 0', 'print "report\n";', 0, qr/\Areport\n\z/, ''],
    ['status 3', 'exit 3;', 3 << 8, qr/\A\z/, ''],
    ['ended by a signal', 'kill q{KILL}, $$;', 9, qr/\A\z/, ''],
    ['what it writes to standard error is not read', 'print STDERR "noise\n"; print "out\n";', 0,
        qr/\Aout\n\z/, ''],
    ['its standard input is empty', 'my $in = <STDIN>; print defined $in ? "got\n" : "none\n";',
        0, qr/\Anone\n\z/, ''],
    ['a flood is read up to 4 KiB', '$| = 1; print q{x} x 100 while 1;', 13, qr/\Ax{4096}\z/, ''],
    ['only 0, 1 and 2 are open in it', $list_descriptors, 0, qr/\A0 1 2\n\z/, ''],
    ['a tool that is not there', undef, 127 << 8,
        qr{\Acannot run \Q$top\E/none: No such file or directory\n\z}, ''],
);
my $held_open = POSIX::dup(2); # a descriptor of "binkd's" that the tool must not get
die "dup: $!" unless defined $held_open;
chdir $top or die;
for (@runner) {
    my ($name, $body, $status, $output, $trouble) = @{$_};
    my $tool = defined $body ? write_tool($top, 'run' . $cases++, $body) : "$top/none";
    my @got = Quellnet::Runner::run($tool, '2:5020/3.0', '$(touch nope)', 'a b');
    is($got[0], $status, "run, $name: status");
    like($got[1], $output, "run, $name: output");
    is_deeply([@got[2, 3]], [$trouble, 0], "run, $name: no trouble, not stopped");
    is_deeply([runs_of($tool)], [defined $body ? '2:5020/3.0|$(touch nope)|a b' : ()],
        "run, $name: the arguments as they are, no shell");
}
ok(!-e "$top/nope", 'run: no shell ran an argument');
POSIX::close($held_open);
# A handle of Perl's that stays open across exec (a sysop's file that raised $^F) is not the
# tool's either.
{
    local $^F = 10_000;
    open my $kept, '<', '/dev/null' or die "/dev/null: $!";
    my @got = Quellnet::Runner::run(write_tool($top, 'run' . $cases++, $list_descriptors));
    is($got[1], "0 1 2\n", 'run: a descriptor that a handle of Perl\'s keeps open is not the tool\'s');
    close $kept;
}

# The runner waits for the tool with POSIX's WNOHANG, which it does not load.
is(Quellnet::Runner::wnohang(), POSIX::WNOHANG(), "WNOHANG is POSIX's");
is(Quellnet::Runner::tool_seconds(), 10, 'the tool is waited for 10 s');
is(Quellnet::Runner::output_limit(), 4096, 'and 4 KiB of its output read');

done_testing();
1;
