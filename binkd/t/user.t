# Quellnet::User: root becomes binkd's user for good.
package main;

use strict;
use warnings;
use POSIX ();
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::User ();
use Quellnet::Test qw(child load_hook);

# The modules take the hook file's rules from main, where quellnet-holds loads it.
load_hook();

my $work = tempdir(CLEANUP => 1);

SKIP: {
    skip 'only root changes its user', 1 if $> != 0;
    chmod oct 755, $work or die; # the children as uid 65534 come in
    my $nobody = 65534;
    my $nogroup = (getpwuid $nobody)[3];
    is(child(sub {
        Quellnet::User::become($nobody);
        open my $status, '<', '/proc/self/status' or die;
        my @ids = grep { /\A(?:Uid|Gid|Groups):/ } <$status>;
        close $status or die;
        local $! = 0;
        $> = 0; ## no critic (RequireLocalizedPunctuationVars) -- the child tries to be root again
        return join('', @ids) . "$> $!";
    }), "Uid:\t$nobody\t$nobody\t$nobody\t$nobody\nGid:\t$nogroup\t$nogroup\t$nogroup\t$nogroup\n"
        . "Groups:\t$nogroup \n$nobody Operation not permitted",
        'root becomes binkd\'s user for good: every id, the groups, no way back');
}

done_testing();
1;
