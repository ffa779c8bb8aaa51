# Quellnet::Spool: the times flags and hold files hold until, the hold files of an outbound,
# binkd's user, and a directory that binkd's user can't read.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Config ();
use Quellnet::Spool ();
use Quellnet::User ();
use Quellnet::Test qw(write_file said child load_hook);

# The modules take the hook file's rules from main, where quellnet-holds loads it.
load_hook();

my $work = tempdir(CLEANUP => 1);

# Flags, by the hook's rules: how old, dated how far ahead, what kind of file.
my $now = time;
my $flag = "$work/00321c45.hat";
my @ages = ( # seconds before now (negative: ahead) | holds
    [0, 1], [3599, 1], [3600, 0], [7200, 0], [-30, 1], [-60, 1], [-61, 0], [-86400, 0]);
for (@ages) {
    my ($age, $holds) = @{$_};
    write_file($flag, '');
    utime $now - $age, $now - $age, $flag or die;
    is(Quellnet::Spool::flag_until($flag, $now, 1), $holds ? $now - $age + 3600 : undef,
        "a flag of $age s " . ($holds ? 'holds' : 'holds nothing'));
}
utime $now, $now, $flag or die;
is(Quellnet::Spool::flag_until($flag, $now, 0), undef, 'nothing holds in an unsafe directory');
is(Quellnet::Spool::flag_until(undef, $now, 1), undef, 'no flag path');
link $flag, "$work/other" or die;
is(Quellnet::Spool::flag_until($flag, $now, 1), undef, 'a flag of two names holds nothing');
unlink "$work/other" or die;
symlink $flag, "$work/link.hat" or die;
is(Quellnet::Spool::flag_until("$work/link.hat", $now, 1), undef, 'a link holds nothing');
mkdir "$work/dir.hat" or die;
is(Quellnet::Spool::flag_until("$work/dir.hat", $now, 1), undef, 'a directory holds nothing');
is(Quellnet::Spool::flag_until("$work/none.hat", $now, 1), undef, 'a missing flag holds nothing');

# binkd's hold files: the time in them while it is ahead.
my @times = ( # content | holds
    [$now + 600, 1], [$now + 1, 1], [$now, 0], [$now - 600, 0], ['soon', 0], ['', 0]);
for (@times) {
    my ($content, $holds) = @{$_};
    write_file("$work/139c0002.hld", $content);
    is(Quellnet::Spool::file_until("$work/139c0002.hld", $now), $holds ? $content : undef,
        "a hold file of '$content'");
}
is(Quellnet::Spool::file_until("$work/none.hld", $now), undef, 'no hold file');
is(Quellnet::Spool::file_until(undef, $now), undef, 'no hold file path');

# The hold files of an outbound: its own, its points', other zones'; nothing else.
my $spool = "$work/spool";
mkdir $_ or die "$_: $!" for $spool, "$spool/outb", "$spool/outb/139c0002.pnt", "$spool/outb.001",
    "$spool/outb.001/00020003.pnt", "$spool/outbx", "$spool/outb.abcd";
write_file("$spool/$_", '1') for qw(outb/139c0002.hld outb/139C0004.HLD outb/139c0002.dlo
    outb/notes.hld outb/139c0002.pnt/00000001.hld outb.001/00020003.hld
    outb.001/00020003.pnt/0000000a.hld outbx/139c0002.hld outb.abcd/139c0002.hld);
is_deeply([Quellnet::Spool::outbound_files({}, "$spool/outb")], [map { "$spool/$_" } qw(outb/139C0004.HLD
    outb/139c0002.hld outb/139c0002.pnt/00000001.hld outb.001/00020003.hld
    outb.001/00020003.pnt/0000000a.hld)], 'the hold files of an outbound');
is_deeply([Quellnet::Spool::outbound_files({}, "$spool/missing")], [], 'an outbound not made yet');

# The rule by which root judges a directory for uid 0: one of another user is unsafe whatever its
# mode, as its owner can make it writable at any time.
SKIP: {
    skip 'only root gives a directory to another user', 1 if $> != 0;
    mkdir "$work/theirs" or die;
    chown 65_534, -1, "$work/theirs" or die;
    chmod oct 555, "$work/theirs" or die;
    is((Quellnet::Directory::directory_state("$work/theirs", 0))[0], 'unsafe',
        'a directory of another user, mode 0555, is unsafe for root');
}

# A point's directory or another zone's outbound that is a symbolic link is not read through:
# what it leads to could be anywhere, and is said.
mkdir "$work/elsewhere" or die;
write_file("$work/elsewhere/00000001.hld", '1');
write_file("$work/elsewhere/139c0002.hld", '1');
symlink "$work/elsewhere", "$spool/outb/1234abcd.pnt" or die;
symlink "$work/elsewhere", "$spool/outb.002" or die;
my $state = {};
my ($warned, @through) = said(sub { Quellnet::Spool::outbound_files($state, "$spool/outb") });
is_deeply(\@through, [map { "$spool/$_" } qw(outb/139C0004.HLD outb/139c0002.hld
    outb/139c0002.pnt/00000001.hld outb.001/00020003.hld outb.001/00020003.pnt/0000000a.hld)],
    'no hold file through a linked point directory or zone outbound');
is_deeply($warned, ["quellnet-holds: warning: not reading $spool/outb.002: a symbolic link",
    "quellnet-holds: warning: not reading $spool/outb/1234abcd.pnt: a symbolic link"],
    'each link said');
is($state->{unread}, 2, 'each link counted in the state passed');
($warned) = said(sub { Quellnet::Spool::outbound_files($state, "$spool/outb") });
is_deeply([$warned, $state->{unread}], [[], 2], 'a link said and counted once for one state');
($warned) = said(sub { Quellnet::Spool::outbound_files({}, "$spool/outb") });
is(scalar @{$warned}, 2, 'a new state says the links again');
unlink "$spool/outb/1234abcd.pnt", "$spool/outb.002" or die;

# binkd's user: --user, else the owner of the directory that the first domain's outbound leads
# to, else that of the flag directory, else the caller. A symbolic link on the way counts only
# where root alone could have made it: here, as root, in the work directory (root's, 0700); never
# in a directory of another user's, nor for a caller who isn't root (its links are its own).
mkdir "$work/owned" or die;
mkdir "$work/flags-owned" or die;
mkdir "$work/others" or die;
symlink "$work/owned", "$work/owned-link" or die;
symlink 'owned', "$work/relative-link" or die;
symlink "$work/owned", "$work/others/link" or die;
if ($> == 0) { # owners that are neither the caller nor each other
    chown 65_534, -1, "$work/owned" or die;
    chown 1, -1, "$work/flags-owned" or die;
    chown 65_534, -1, "$work/others" or die;
}
sub outbounds_at {
    my (@outbounds) = @_;
    # A flag directory that isn't there: the default one may be on this machine.
    return {domain_list => [{name => 'alias', alias_of => 'x'},
        map { +{name => "n$_", outbound => $_} } @outbounds], flags => "$work/no-flags"};
}
my $root = $> == 0;
my ($owned, $flags_owned) = ((stat "$work/owned")[4], (stat "$work/flags-owned")[4]);
my $untold = "cannot find binkd's user: the outbound $work/others/link is a symbolic link that"
    . " another user could have made. Name binkd's user with --user.\n";
my @users = ( # set-up | --user | uid, or the error
    [outbounds_at("$work/owned"), undef, $owned],
    [outbounds_at("$work/none", "$work/owned"), undef, $>],
    [+{%{outbounds_at("$work/owned-link")}, flags => "$work/flags-owned"}, undef,
        $root ? $owned : $flags_owned],
    [+{%{outbounds_at("$work/none")}, flags => "$work/owned-link"}, undef, $root ? $owned : $>],
    [outbounds_at("$work/relative-link/"), undef, $root ? $owned : $>],
    [outbounds_at("$work/owned-link/../flags-owned"), undef, $root ? $flags_owned : $>],
    [+{%{outbounds_at("$work/others/link")}, flags => "$work/flags-owned"}, undef, $flags_owned],
    [outbounds_at("$work/others/link"), undef, $root ? \$untold : $>],
    [outbounds_at("$work/owned"), 'root', 0],
    [outbounds_at("$work/owned"), '0', 0],
);
for (@users) {
    my ($setup, $user, $uid) = @{$_};
    my $of = defined $user ? "--user $user" : "of $setup->{domain_list}[1]{outbound}";
    $of .= " and $setup->{flags}" if $setup->{flags};
    my $got = eval { Quellnet::Spool::binkd_uid($setup, $user) };
    is_deeply(defined $got ? $got : \$@, $uid, "binkd's user $of");
}
ok(!defined eval { Quellnet::Spool::binkd_uid({domain_list => []}, 'no-such-user-here') }, 'an unknown user');
is($@, "--user no-such-user-here: there is no such user\n", 'the unknown user named');

SKIP: {
    skip 'only root lists as another user', 1 if $> != 0;
    chmod oct 755, $work or die; # the children as uid 65534 come in
    my $nobody = 65534;
    # A listing as binkd's user shows nothing from a directory that user can't read.
    chmod oct 700, "$spool/outb/139c0002.pnt" or die;
    my @unread = split /\n/, child(sub {
        Quellnet::User::become($nobody);
        my ($lines, @files) = said(sub { Quellnet::Spool::outbound_files({}, "$spool/outb") });
        return join "\n", @{$lines}, @files;
    });
    is_deeply(\@unread, ["quellnet-holds: warning: cannot read the directory"
        . " $spool/outb/139c0002.pnt: Permission denied, so nothing in it is listed",
        map { "$spool/$_" } qw(outb/139C0004.HLD outb/139c0002.hld outb.001/00020003.hld
        outb.001/00020003.pnt/0000000a.hld)], 'a point directory binkd\'s user can\'t read');
    chmod oct 755, "$spool/outb/139c0002.pnt" or die;
}

done_testing();
1;
