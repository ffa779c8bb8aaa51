# Quellnet::Directory: which flag directories and outbounds are safe to hold from and write.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/../lib";
use Test::More;
use Quellnet::Name;
use Quellnet::Directory;

my $spool = tempdir(CLEANUP => 1);

# The flag directory: only one that others than binkd's user and group can't write holds; for a
# binkd run as root, one its group can write doesn't either. Each case: the mode, the view's uid
# (user: a binkd user other than root, whom the test's directories don't belong to unless the
# test runs as that user), the state.
my $user = $> == 0 ? 64_123 : $>;
my @modes = ([oct 750, $user, 'ok'], [oct 700, $user, 'ok'], [oct 770, $user, 'group'],
    [oct 777, $user, 'unsafe'], [oct 1777, $user, 'unsafe'], [oct 755, $user, 'ok'],
    [oct 750, 0, 'ok'], [oct 770, 0, 'unsafe'], [oct 720, 0, 'unsafe'], [oct 777, 0, 'unsafe']);
for (@modes) {
    my ($mode, $uid, $state) = @{$_};
    SKIP: {
        skip 'a root view of our own directory needs root', 1 if $uid == 0 && $> != 0;
        chmod $mode, $spool or die;
        is((Quellnet::Directory::directory_state($spool, $uid))[0], $state,
            sprintf('flag directory mode %04o, seen by uid %d', $mode, $uid));
    }
}
chmod oct 755, $spool or die;
is((Quellnet::Directory::directory_state("$spool/none", $user))[0], 'missing', 'a missing flag directory');

# The directories above count too: one that another user could write lets that user replace the
# flag directory. A sticky one, as /tmp, doesn't. Each case: the mode of the directory above,
# its owner (undef: ours), the view's uid, and the state and text wanted.
mkdir "$spool/up" or die;
mkdir "$spool/up/flags" or die;
my $flags = "$spool/up/flags";
my @above = (
    [oct 755, undef, $user, 'ok', undef],
    [oct 775, undef, $user, 'group', "the flag directory $flags lies in $spool/up, which is writable by its group (mode 0775)"],
    [oct 777, undef, $user, 'unsafe', "the flag directory $flags lies in $spool/up, which is writable by others (mode 0777)"],
    [oct 1777, undef, $user, 'ok', undef],
    [oct 775, 0, 0, 'unsafe', "the flag directory $flags lies in $spool/up, which is writable by its group (mode 0775)"],
    [oct 1775, 0, 0, 'ok', undef],
    [oct 755, 64_123, 0, 'unsafe', "the flag directory $flags lies in $spool/up, which belongs to another user, uid 64123, who can write it (mode 0755)"],
    [oct 755, 64_123, 64_123, 'ok', undef],
    [oct 1777, 64_123, 0, 'unsafe', "the flag directory $flags lies in $spool/up, which belongs to another user, uid 64123, who can write it (mode 1777)"],
);
for (@above) {
    my ($mode, $owner, $uid, $state, $text) = @{$_};
    SKIP: {
        skip 'only root gives a directory to another user or judges as root', 2
            if (defined $owner || $uid == 0) && $> != 0;
        chown defined $owner ? $owner : $>, -1, "$spool/up" or die;
        chmod $mode, "$spool/up" or die;
        my @got = Quellnet::Directory::directory_state($flags, $uid);
        my $case = sprintf 'above: mode %04o, owner %s, seen by uid %d', $mode,
            defined $owner ? $owner : 'ours', $uid;
        is($got[0], $state, $case);
        is(@got > 1 ? Quellnet::Directory::state_text('the flag directory', $flags, @got) : undef, $text,
            "$case: the text");
    }
}
chown $>, -1, "$spool/up" or die;
chmod oct 755, "$spool/up" or die;
# A link on the way: the real directory's chain is judged as well.
mkdir "$spool/open" or die;
chmod oct 777, "$spool/open" or die;
mkdir "$spool/open/flags" or die;
symlink "$spool/open/flags", "$spool/up/linked" or die;
is((Quellnet::Directory::directory_state("$spool/up/linked"))[2], "$spool/open",
    'a flag directory through a link is judged where it really is');
# Each link on the way counts, not only where the last one leads: one in a directory that others
# can write may be pointed elsewhere, also when it leads to a safe directory now.
mkdir "$spool/safe" or die;
mkdir "$spool/safe/flags" or die;
symlink "$spool/safe/flags", "$spool/open/hop" or die;
symlink "$spool/open/hop", "$spool/up/twice" or die;
symlink '../open/hop', "$spool/up/relative" or die;
# A relative link's way is named as the kernel takes it, from the link's own directory.
for (['twice', "$spool/open"], ['relative', "$spool/up/../open"]) {
    my ($link, $at) = @{$_};
    my @got = Quellnet::Directory::directory_state("$spool/up/$link", $user);
    is_deeply([@got[0, 2]], ['unsafe', $at], "a link to a link ($link): judged at each");
}
is((Quellnet::Directory::directory_state("$spool/safe/flags", $user))[0], 'ok', 'where they lead is safe');
symlink 'loop', "$spool/up/loop" or die;
is((Quellnet::Directory::directory_state("$spool/up/loop", $user))[0], 'missing', 'a loop of links ends');

# A missing directory is judged by those above it, where it would be made: one that others could
# replace is unsafe before it exists. Each case: the path under the spool, the state, the
# directory at fault.
mkdir "$spool/sticky" or die;
chmod oct 1777, "$spool/sticky" or die;
my @missing = (
    ['up/none', 'missing', undef],
    ['up/none/deeper', 'missing', undef],
    ['open/none', 'unsafe', "$spool/open"],
    ['open/none/deeper', 'unsafe', "$spool/open"],
    ['sticky/none', 'missing', undef],
    ['up/linked/none', 'unsafe', "$spool/open"],
);
for (@missing) {
    my ($path, $state, $at) = @{$_};
    my @got = Quellnet::Directory::directory_state("$spool/$path", $user);
    is($got[0], $state, "missing $path: $state");
    is($got[2], $at, "missing $path: the directory at fault") if defined $at;
    ok(!-e "$spool/$path", "missing $path: still missing");
}

# The flag directory that a quellnet_flags text names: its form, and its state as judged.
rmdir "$spool/up/none";
my @flag_directories = ( # text | directory | extension | state
    ["$spool/up/flags", "$spool/up/flags", '.hat', 'ok'],
    ["$spool/up/flags/.HLD", "$spool/up/flags", '.hld', 'ok'],
    ["$spool/open/flags", "$spool/open/flags", '.hat', 'unsafe'],
    ["$spool/up/none", "$spool/up/none", '.hat', 'missing'],
    ['flags', undef, undef, 'unusable'],
);
for (@flag_directories) {
    my ($text, $directory, $extension, $state) = @{$_};
    my $flags = Quellnet::Directory::flag_directory($text, $user);
    is_deeply([@{$flags}{qw(text directory extension)}, $flags->{state}[0]],
        [$text, $directory, $extension, $state], "flag directory [$text]: $state");
    is(Quellnet::Directory::flags_usable($flags) ? 1 : 0,
        $state eq 'unsafe' || $state eq 'unusable' ? 0 : 1,
        "flag directory [$text]: " . ($state =~ /\Aun/ ? 'not usable' : 'usable'));
}

# A missing flag directory is made, its last component only, mode 0750 whatever the umask.
{
    my $umask = umask 0;
    is(Quellnet::Directory::make_directory("$spool/up/made"), '', 'made');
    umask $umask;
    is((stat "$spool/up/made")[2] & oct 7777, oct 750, 'made with mode 0750');
    is(Quellnet::Directory::make_directory("$spool/up/made"), '', 'one that is there: nothing to do');
    like(Quellnet::Directory::make_directory("$spool/up/none/deeper"), qr/No such file/,
        'only the last component is made');
    ok(!-e "$spool/up/none", 'nothing above made');
}

done_testing();
1;
