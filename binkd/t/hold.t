# Quellnet::Hold: binkd's hold file, written and read; the raise, the tool's line as it is logged.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/../lib", "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Name;
use Quellnet::Directory;
use Quellnet::HoldFile;
use Quellnet::Hold;
use Quellnet::Test qw(in_child runs_of write_tool case_spool);

my (%config, %domain, @logged);
# The context that the hooks file hands the module; the loader finds the modules as "use lib"
# has them.
sub context {
    my ($log) = @_;
    return {config => \%config, domain => \%domain, call => {told => {}},
        log => $log || sub { push @logged, "$_[0] $_[1]"; return 1 },
        load => sub { my $file = "Quellnet/$_[0].pm"; require $file; 1 }};
}

# ---- binkd's hold file ----

my $now = 1_797_940_000;
# binkd's hold file is written with the end time, never shortened, in a point's own directory.
my $spool = tempdir(CLEANUP => 1);
mkdir "$spool/out" or die;
%domain = (fidonet => {path => $spool, dir => 'out', defzone => 2});
my ($file, $why) = Quellnet::Hold::keep_hold(context(), '2:5020/2@fidonet', $now + 10);
is($file, "$spool/out/139c0002.hld", 'hold file in the domain outbound');
is($why, undef, 'written');
is(Quellnet::Hold::hold_time($file), $now + 10, 'holds the end time');
is(-s $file, 10, 'decimal, no newline');
Quellnet::Hold::keep_hold(context(), '2:5020/2@fidonet', $now + 5);
is(Quellnet::Hold::hold_time($file), $now + 10, 'a later end time stays');
Quellnet::Hold::keep_hold(context(), '2:5020/2@fidonet', $now + 20);
is(Quellnet::Hold::hold_time($file), $now + 20, 'an earlier one is moved on');
($file, $why) = Quellnet::Hold::keep_hold(context(), '2:5020/2.1@fidonet', $now);
is($file, "$spool/out/139c0002.pnt/00000001.hld", "a point's, its directory made");
ok(-f $file, 'the point hold file exists');
(undef, $why) = Quellnet::Hold::keep_hold(context(), '2:5020/2@othernet', $now);
like($why, qr/no outbound of domain othernet/, 'an unknown domain is said');
($file, $why) = Quellnet::Hold::keep_hold(context(), '1:2/3.4@fidonet', $now);
is($file, "$spool/out.001/00020003.pnt/00000004.hld", "another zone's point");
ok(!defined $why && -f $file, "another zone's point: its outbound and directory made");

# Nothing planted in the outbound blocks the hook or leads it out of the outbound.
mkdir "$spool/elsewhere" or die;
symlink "$spool/elsewhere", "$spool/out/139c0005.pnt" or die;
($file, $why) = Quellnet::Hold::keep_hold(context(), '2:5020/5.1@fidonet', $now);
is($why, 'a symbolic link on the path', "a point's directory that is a link is not written through");
ok(!-e "$spool/elsewhere/00000001.hld", 'nothing written where the link leads');
system('mkfifo', "$spool/out/139c0006.hld") == 0 or die;
my $started = time;
is(Quellnet::Hold::hold_time("$spool/out/139c0006.hld"), 0, 'a FIFO at the name holds nothing');
ok(time - $started < 3, 'and does not block');
symlink "$spool/out/139c0002.hld", "$spool/out/139c0007.hld" or die; # one that holds
is(Quellnet::Hold::hold_time("$spool/out/139c0007.hld"), 0, 'a link at the name is not followed');
unlink "$spool/out/139c0005.pnt", "$spool/out/139c0006.hld", "$spool/out/139c0007.hld";
rmdir "$spool/elsewhere";

opendir my $dir, "$spool/out" or die;
is_deeply([sort grep { !/\A\./ } readdir $dir], ['139c0002.hld', '139c0002.pnt'],
    'no temporary file left');
closedir $dir;
is(Quellnet::Hold::through_link("$spool/out/139c0002.pnt/00000001.hld", "$spool/out"), 0,
    'a real directory on the way');

# ---- the raise: the tool's line as the hook logs it ----

my $top = tempdir(CLEANUP => 1);
chmod oct 755, $top or die;
my $node = '2:5020/3@fidonet';
my $cases = 0;
# A stand-in that raises the flag the module names, and reports as the tool does.
my $raiser = write_tool($top, 'raiser', "use lib q{$FindBin::Bin/../lib};\n"
    . "use Quellnet::Name;\n" . <<'TOOL');
my $flag = Quellnet::Name::flag_path($ARGV[2], $ARGV[0]);
open my $out, '>', $flag or do { print "QUELLNET: Can't create flag for $ARGV[0]\n"; exit 77 };
close $out;
print "QUELLNET: trafic for $ARGV[0] hold (HAT) for one hour.\n";
TOOL
sub spool {
    my (%settings) = @_;
    return case_spool("$top/case" . ++$cases, \%config, \%domain, quellnet_tool => $raiser,
        %settings);
}

# Each case: name, the stand-in's body (undef: none there), settings, the result, the line wanted
# (TOOLADDR, TOOL filled in).
my @raise = (
    ['a raise', 'print "QUELLNET: raised\n";', {}, 1, '1 quellnet: QUELLNET: raised (status 0)'],
    ['no report', '', {}, 1, '1 quellnet: no report line (status 0)'],
    ['a report of lines and controls', 'print "one\r\ntwo\x01three\n\n";', {}, 1,
        '1 quellnet: one two three (status 0)'],
    ['a long report', 'print q{y} x 500, "\n";', {}, 1, '1 quellnet: ' . ('y' x 400)
        . '... (status 0)'],
    ['a flood', '$| = 1; print q{z} x 100 while 1;', {}, 0, '1 quellnet: TOOLADDR not held: '
        . ('z' x 400) . '... (output cut at 4096 bytes) (ended by signal 13); the call goes on'],
    ['not selected', 'exit 1;', {}, 0, '2 quellnet: TOOLADDR is not selected by the masks'
        . ' (status 1)'],
    ['a failure', 'print "QUELLNET: Can\'t create flag.\n"; exit 77;', {}, 0, '1 quellnet:'
        . " TOOLADDR not held: QUELLNET: Can't create flag. (status 77); the call goes on"],
    ['a tool that is not there', undef, {}, 0, '1 quellnet: TOOLADDR not held: cannot run TOOL:'
        . ' No such file or directory (status 127); the call goes on'],
    ['the masks, each an argument', 'print "@ARGV[3 .. $#ARGV]\n";',
        {quellnet_masks => ' 2:5020/*   !2:5020/4 '}, 1, '1 quellnet: 2:5020/* !2:5020/4 (status 0)'],
    ['a flag directory others can write', 'print "ran\n";', {flags_mode => oct 777}, 0, undef],
    ['a flag directory form not taken', 'print "ran\n";', {quellnet_flags => 'flags'}, 0, undef],
);
for (@raise) {
    my ($name, $body, $settings, $result, $line) = @{$_};
    my %settings = %{$settings};
    my $mode = delete $settings{flags_mode};
    my $tool = defined $body ? write_tool($top, "raise$cases", $body) : "$top/none";
    my $dir = spool(quellnet_tool => $tool, %settings);
    chmod $mode, "$dir/flags" or die if defined $mode;
    my @lines = in_child(sub { return Quellnet::Hold::raise(context($_[0]), $node) });
    is(pop @lines, "result $result", "raise, $name: returns $result");
    my @wanted;
    if (defined $line) {
        (my $filled = $line) =~ s/\bTOOLADDR\b/2:5020\/3.0/g;
        $filled =~ s/\bTOOL\b/$tool/g;
        @wanted = ($filled);
    }
    is_deeply(\@lines, \@wanted, "raise, $name: what it says");
    is(scalar runs_of($tool), defined $line && defined $body ? 1 : 0,
        "raise, $name: " . (defined $line ? 'the tool ran' : 'the tool never ran'));
}
{
    my $dir = spool();
    rmdir "$dir/flags" or die;
    my @lines = in_child(sub { return Quellnet::Hold::raise(context($_[0]), $node) });
    is(pop @lines, 'result 1', 'raise into a missing flag directory: raised');
    is((stat "$dir/flags")[2] & oct 7777, oct 750, 'raise: the flag directory made, 0750');
    runs_of($raiser);
}

# ---- the shown time ----

my $time = 1_797_932_733;
my @local = localtime $time;
is(Quellnet::Hold::shown_time($time), sprintf('%02d/%02d %02d:%02d:%02d', $local[3], $local[4] + 1,
    @local[2, 1, 0]), 'a time as the lines show it');
like(Quellnet::Hold::shown_time($time, 'year'), qr{\A\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\z},
    'with the year');

done_testing();
1;
