# Quellnet::Listing: the lines of held nodes and of files of none, with and without defnode.
package main;

use strict;
use warnings;
use POSIX qw(tzset);
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Config ();
use Quellnet::Listing ();
use Quellnet::Spool ();
use Quellnet::Test qw(write_file slurp load_hook);

# The modules take the hook file's rules from main, where quellnet-holds loads it.
load_hook();

my $work = tempdir(CLEANUP => 1);

# Lines, in local time: until the later end, by the files that hold.
local $ENV{TZ} = 'UTC';
tzset();
my @held = ( # holds | line of 2:5020/2@fidonet
    [[['F', 1797932733], ['H', 1797932700]], '2026-12-22 09:45:33 by F and H'],
    [[['F', 1797932700], ['H', 1797932733]], '2026-12-22 09:45:33 by F and H'],
    [[['F', undef], ['H', 1797932733]], '2026-12-22 09:45:33 by H'],
    [[['F', 1797932733], [undef, undef]], '2026-12-22 09:45:33 by F'],
    [[['F', undef], ['H', undef]], undef],
);
for (@held) {
    my ($holds, $line) = @{$_};
    is(Quellnet::Listing::node_line('2:5020/2@fidonet', @{$holds}),
        defined $line ? "2:5020/2\@fidonet held until $line" : undef,
        'line ' . (defined $line ? $line : 'of none'));
}
is(Quellnet::Listing::stranger_line(['/f/deadbeef.hat', 1797932733]),
    '/f/deadbeef.hat held until 2026-12-22 09:45:33 (no node of the configuration)',
    'a file of no node');
is(Quellnet::Listing::stranger_line(['/f/deadbeef.hat', undef]), undef, 'a file that holds nothing');

# The spool of the listing: an outbound, its points' and other zones' outbounds, the flags.
my $now = time;
my $spool = "$work/spool";
mkdir $_ or die "$_: $!" for $spool, "$spool/outb";

# With defnode, binkd calls an address that no node line has: named on the command line, it is
# that node, its domain completed by the zone as binkd completes it.
# listing SETUP: the set-up as quellnet-holds makes it ready to list: binkd's user, the flag
# directory judged for that user, and the spool's directories that it may enter.
sub listing {
    my ($setup) = @_;
    $setup->{binkd_uid} = Quellnet::Spool::binkd_uid($setup);
    $setup->{as_root} = $> == 0;
    $setup->{flag_directory} = Quellnet::Spool::flag_directory($setup, $setup->{binkd_uid});
    ($setup->{enter}) = Quellnet::Spool::directories($setup, $setup->{flag_directory}, 0,
        Quellnet::Config::outbounds($setup));
    return $setup;
}
my $unlisted = Quellnet::Config::read_config(write_file("$work/defnode.cfg", <<"END"));
domain fidonet $spool/outb 2
domain fido alias-for fidonet
domain othernet $spool/other 5
address 2:5020/1\@fidonet
node 2:5020/2 -
defnode -nr *
perl-var quellnet_flags $spool/flags
END
my @unlisted_named = ( # address given | the nodes named
    ['2:5020/77', ['2:5020/77@fidonet']],
    ['2:5020/77.0', ['2:5020/77@fidonet']],
    ['2:5020/77.3@FIDO', ['2:5020/77.3@fidonet']],
    ['5:1/2', ['5:1/2@othernet']],
    ['7:1/2@Elsewhere', ['7:1/2@Elsewhere']],
    ['2:5020/2.0', ['2:5020/2@fidonet']],
);
for (@unlisted_named) {
    my ($text, $nodes) = @{$_};
    is_deeply([map { Quellnet::Config::binkd_address($_) } Quellnet::Config::nodes_named($unlisted, $text)], $nodes,
        "defnode: $text names its node");
}

# The listing with defnode: a hold file names its address by its place, and the flag of that
# address goes with it; a flag no node line or hold file names is said to be of an address
# without a node line.
mkdir $_ or die "$_: $!" for "$spool/flags", "$spool/outb.003", "$spool/outb.002",
    "$spool/outb/139c004d.pnt";
my $soon = $now + 600;
my %unlisted_files = ( # file | what it holds until
    'outb/139c004d.hld' => $soon,                       # 2:5020/77, with its flag
    'outb/139c004d.pnt/00000003.hld' => $soon + 1,      # 2:5020/77.3
    'outb.003/00010002.hld' => $soon + 2,               # 3:1/2, another zone's outbound
    'outb.002/139c0050.hld' => $soon + 3,               # the default zone's: binkd's is outb/
    'outb/139c004e.hld' => $now - 60,                   # 2:5020/78, held by its flag only
    'outb/139c0002.hld' => $soon + 4,                   # the node line's 2:5020/2
);
write_file("$spool/$_", $unlisted_files{$_}) for keys %unlisted_files;
my $flags_of = sub { Quellnet::Name::flag_path("$spool/flags", Quellnet::Name::address($_[0])) };
my ($flag_77, $flag_78, $lone) = ($flags_of->('2:5020/77@fidonet'),
    $flags_of->('2:5020/78@fidonet'), "$spool/flags/deadbeef.hat");
for my $flag ($flag_77, $flag_78, $lone) {
    write_file($flag, '');
    utime $now, $now, $flag or die;
}
my $flag_end = Quellnet::Listing::date($now + 3600);
is_deeply([Quellnet::Listing::report(listing($unlisted), $unlisted->{nodes}, 1, $now)], [
    '2:5020/2@fidonet held until ' . Quellnet::Listing::date($soon + 4) . " by $spool/outb/139c0002.hld",
    "2:5020/77\@fidonet held until $flag_end by $flag_77 and $spool/outb/139c004d.hld",
    '2:5020/77.3@fidonet held until ' . Quellnet::Listing::date($soon + 1)
        . " by $spool/outb/139c004d.pnt/00000003.hld",
    "2:5020/78\@fidonet held until $flag_end by $flag_78",
    '3:1/2@fidonet held until ' . Quellnet::Listing::date($soon + 2) . " by $spool/outb.003/00010002.hld",
    "$lone held until $flag_end (an address without a node line)",
    "$spool/outb.002/139c0050.hld held until " . Quellnet::Listing::date($soon + 3)
        . ' (no node of the configuration)',
    ], 'defnode: unlisted nodes by address, then the files of none');
my $no_defnode = Quellnet::Config::read_config(write_file("$work/nodefnode.cfg",
    slurp("$work/defnode.cfg") =~ s/^defnode.*\n//mr));
is_deeply([sort grep { /no node of the configuration/ } Quellnet::Listing::report(listing($no_defnode),
    $no_defnode->{nodes}, 1, $now)], [sort map { "$_ (no node of the configuration)" }
    "$flag_77 held until $flag_end", "$flag_78 held until $flag_end", "$lone held until $flag_end",
    "$spool/outb.002/139c0050.hld held until " . Quellnet::Listing::date($soon + 3),
    "$spool/outb/139c004d.hld held until " . Quellnet::Listing::date($soon),
    "$spool/outb/139c004d.pnt/00000003.hld held until " . Quellnet::Listing::date($soon + 1),
    "$spool/outb.003/00010002.hld held until " . Quellnet::Listing::date($soon + 2)],
    'without defnode: the same files are of no node');
is_deeply([Quellnet::Listing::report($unlisted, [Quellnet::Config::nodes_named($unlisted, '2:5020/77')], 0, $now)],
    ["2:5020/77\@fidonet held until $flag_end by $flag_77 and $spool/outb/139c004d.hld"],
    'defnode: an unlisted node by its address');

done_testing();
1;
