# Quellnet::Start: what binkd's start says about the settings, the flag directory and outbounds.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/../lib", "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Name;
use Quellnet::Start;
use Quellnet::Test qw(in_child case_spool);

my (%config, %domain);
my $top = tempdir(CLEANUP => 1);
chmod oct 755, $top or die; # a binkd user other than root reaches it in the cases that need one
my $other = 64_123;         # a user who is not the test's

# A case's own spool: DIR/flags and the outbound DIR/out of fidonet, whose default zone is 2, and
# the settings that name them; in a directory of its own.
my $cases = 0;
sub spool {
    my (%settings) = @_;
    return case_spool("$top/case" . ++$cases, \%config, \%domain, %settings);
}

# Each case: name, settings, how the spool is made (given it), the view (root; user: a binkd user
# other than root, uid 65534 when the test runs as root; other: uid 65534, whose the directories
# are not), the lines wanted (DIR filled in), what is to be true afterwards.
my @starts = (
    ['all well', {quellnet_when => 'BOTH'}, sub { }, 'user', [], undef],
    ['an unknown quellnet_when', {quellnet_when => 'Sometimes'}, sub { }, 'user',
        ['1 quellnet: perl-var quellnet_when Sometimes is not failed, session or both; failed is'
        . ' used'], undef],
    ['a flags form not taken', {quellnet_flags => 'flags'}, sub { }, 'user', ['1 quellnet:'
        . ' perl-var quellnet_flags flags is not an absolute directory, optionally followed by'
        . ' /.EXT; no node is held'], undef],
    ['a flag directory others can write', {}, sub { chmod oct 777, "$_[0]/flags" }, 'user',
        ['1 quellnet: the flag directory DIR/flags is writable by others (mode 0777), which is'
        . ' unsafe; no node is held from it'], undef],
    ['a flag directory its group can write', {}, sub { chmod oct 770, "$_[0]/flags" }, 'user',
        ['1 quellnet: warning: the flag directory DIR/flags is writable by its group (mode 0770)'],
        undef],
    ['a flag directory its group can write, binkd run as root', {},
        sub { chmod oct 770, "$_[0]/flags" }, 'root', ['1 quellnet: the flag directory DIR/flags'
        . ' is writable by its group (mode 0770), which is unsafe; no node is held from it'], undef],
    ['a missing flag directory', {}, sub { rmdir "$_[0]/flags" }, 'root', [],
        sub { (((stat "$_[0]/flags")[2] || 0) & oct 7777) == oct 750 }],
    ['a missing flag directory a binkd user may not make', {}, sub { rmdir "$_[0]/flags" }, 'other',
        ['1 quellnet: cannot make the flag directory DIR/flags: Permission denied; no node is held'
        . ' until it exists'], sub { !-e "$_[0]/flags" }],
    ['a missing flag directory in a missing one', {quellnet_flags => undef}, sub { }, 'root',
        ['1 quellnet: cannot make the flag directory DIR/none/flags: No such file or directory; no'
        . ' node is held until it exists'], sub { !-e "$_[0]/none" }],
    ['a missing flag directory in one others can write', {}, sub { rmdir "$_[0]/flags";
        chmod oct 777, $_[0] }, 'root', ['1 quellnet: the flag directory DIR/flags lies in DIR,'
        . ' which is writable by others (mode 0777), which is unsafe; no node is held from it',
        '1 quellnet: binkd runs as root, and the outbound of fidonet DIR/out lies in DIR, which is'
        . ' writable by others (mode 0777); no hold file is written in it'],
        sub { !-e "$_[0]/flags" }],
    ['binkd run as root, outbounds in a directory of another user', {}, sub {
        chown $other, -1, $_[0]; mkdir "$_[0]/open" or die; chmod oct 777, "$_[0]/open" or die;
        $domain{fido} = {%{$domain{fidonet}}}; $domain{z} = {path => $_[0], dir => 'open'} }, 'root',
        ['1 quellnet: the flag directory DIR/flags lies in DIR, which belongs to another user, uid'
        . " $other, who can write it (mode 0755), which is unsafe; no node is held from it",
        '1 quellnet: binkd runs as root, and the outbound of fido DIR/out lies in DIR, which'
        . " belongs to another user, uid $other, who can write it (mode 0755); no hold file is"
        . ' written in it', '1 quellnet: binkd runs as root, and the outbound of z DIR/open is'
        . ' writable by others (mode 0777); no hold file is written in it'], undef],
    ['a binkd user other than root, its outbound in a directory of another user', {}, sub {
        mkdir "$_[0]/theirs" or die; mkdir "$_[0]/theirs/out" or die;
        chown $other, -1, "$_[0]/theirs" or die; $domain{fidonet}{path} = "$_[0]/theirs" }, 'other',
        [], undef],
);
for (@starts) {
    my ($name, $settings, $make, $view, $wanted, $after) = @{$_};
    SKIP: {
        skip "$name: this view needs root", 2 if $view ne 'user' && $> != 0;
        my $dir = spool(%{$settings});
        $config{quellnet_flags} = "$dir/none/flags" unless defined $config{quellnet_flags};
        $make->($dir);
        my @lines = in_child(sub {
            my ($log) = @_;
            # Loaded first: uid 65534 may not reach the checkout, which can lie under /root.
            require Quellnet::Directory;
            require Quellnet::HoldFile;
            local $> = $> == 0 && $view ne 'root' ? 65_534 : $>; # binkd run as its own user
            Quellnet::Start::start_checks({config => \%config, domain => \%domain, log => $log,
                load => sub { my $file = "Quellnet/$_[0].pm"; require $file; 1 }});
            return;
        });
        pop @lines;
        my @filled = map { (my $line = $_) =~ s/\bDIR\b/$dir/g; $line } @{$wanted};
        is_deeply(\@lines, \@filled, "start, $name: what it says");
        ok(!defined $after || $after->($dir), "start, $name: as it should be afterwards");
        chmod oct 755, $dir;
    }
}

# Without the directory rule, which the loader refuses, nothing is checked or made.
{
    my $dir = spool(quellnet_when => 'never');
    rmdir "$dir/flags" or die;
    my @lines = in_child(sub {
        Quellnet::Start::start_checks({config => \%config, domain => \%domain, log => $_[0],
            load => sub { 0 }});
        return;
    });
    is_deeply(\@lines, ['result undef'], 'no directory rule: nothing said');
    ok(!-e "$dir/flags", 'no directory rule: nothing made');
}

done_testing();
1;
