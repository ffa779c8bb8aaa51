# binkd's hooks of the hook file and its modules outside binkd: a stand-in for binkd's Log and variables.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use POSIX qw(strftime);
use Test::More;
use Quellnet::Test qw(in_child write_tool runs_of case_spool);

# What binkd hands the hooks, and its error kinds as binkd 1.1a numbers them.
our ($addr, $where, $error, $rc, $call, $secure, @he, %node, %config, %domain);
our ($BAD_CALL, $BAD_MERR, $BAD_MBSY, $BAD_IO, $BAD_TIMEOUT, $BAD_AKA, $BAD_AUTH) = (1 .. 7);
# binkd's Log hands each line to the logger of the case's child; see in_call.
my $logger = sub { return 1 };
sub Log { my ($level, $text) = @_; return $logger->($level, $text); }

my $hook = "$FindBin::Bin/../quellnet.pl";
my $lib = "$FindBin::Bin/../lib";
require $hook; # no settings of binkd's yet: nothing is checked or made at load
unshift @INC, $lib; # the test's own look at the names; the hook finds its modules itself
require Quellnet::Name;
require Quellnet::Hold;
require Quellnet::HoldFile;
my $top = tempdir(CLEANUP => 1);
chmod oct 755, $top or die; # a binkd user other than root reaches it in the cases that need one
my $other = 64_123;         # a user who is not the test's
my $node = '2:5020/3@fidonet';

# The tool's stand-ins: one raises the flag the hook names and reports as the tool does.
my $raiser = write_tool($top, 'raiser', "use lib q{$lib};\nuse Quellnet::Name;\n" . <<'EOF');
my $flag = Quellnet::Name::flag_path($ARGV[2], $ARGV[0]);
open my $out, '>', $flag or do { print "QUELLNET: Can't create flag for $ARGV[0]\n"; exit 77 };
close $out;
print "QUELLNET: trafic for $ARGV[0] hold (HAT) for one hour.\n";
EOF
my $refuser = write_tool($top, 'refuser',
    'print "QUELLNET: Can\'t create flag (read-only file system).\n"; exit 77;');

# A case's own spool: DIR/flags and the outbound DIR/out of fidonet, whose default zone is 2, and
# the settings that name them and the raising tool; in a directory of its own.
my $cases = 0;
sub spool {
    my (%settings) = @_;
    return case_spool("$top/case" . ++$cases, \%config, \%domain, quellnet_tool => $raiser,
        %settings);
}
sub flag_of { my ($dir, $address) = @_; return Quellnet::Name::flag_path("$dir/flags", $address); }
sub touch_at {
    my ($file, $time) = @_;
    open my $out, '>', $file or die "$file: $!";
    close $out;
    utime $time, $time, $file or die;
    return;
}

# in_call(CODE): CODE run by in_child, as binkd runs the hooks of each call in one process, with
# binkd's Log logging to in_child's logger. The lines logged, and what CODE returned, last.
sub in_call {
    my ($code) = @_;
    return in_child(sub { $logger = $_[0]; return $code->() });
}

# ---- on_call: a flag that holds skips the call and writes binkd's hold file ----

my $now = time;
# Each case: name, how the flag directory and flag are made (given the spool and the flag), the
# address called, on_call's result, the line wanted (FLAG, HOLD, UNTIL: the flag's time and an
# hour, AHEAD filled in), whether the hold file holds UNTIL afterwards. Root-only cases are marked.
my @on_call = (
    ['no flag', sub { }, $node, 1, undef, 0],
    ['a flag of 10 minutes', sub { touch_at($_[1], $now - 600) }, $node, 0,
        '1 quellnet: NODE is held until UNTIL by FLAG; binkd holds it by HOLD', 1],
    ["a point's flag", sub { touch_at($_[1], $now - 600) }, '2:5020/3.1@fidonet', 0,
        '1 quellnet: NODE is held until UNTIL by FLAG; binkd holds it by HOLD', 1],
    ['an hour-old flag', sub { touch_at($_[1], $now - 3600) }, $node, 1, undef, 0],
    ['a flag dated 30 s ahead', sub { touch_at($_[1], $now + 30) }, $node, 0,
        '1 quellnet: NODE is held until UNTIL by FLAG; binkd holds it by HOLD', 1],
    ['a flag dated 2 minutes ahead', sub { touch_at($_[1], $now + 120) }, $node, 1,
        '1 quellnet: NODE not held: its flag FLAG is dated ahead of the clock (AHEAD), so it holds'
        . ' nothing', 0],
    ['a link at the flag name', sub { touch_at("$_[0]/elsewhere", $now - 600);
        symlink "$_[0]/elsewhere", $_[1] or die }, $node, 1, undef, 0],
    ['a flag of two names', sub { touch_at($_[1], $now - 600); link $_[1], "$_[0]/second" or die },
        $node, 1, undef, 0],
    ['a flag directory others can write', sub { touch_at($_[1], $now - 600);
        chmod oct 777, "$_[0]/flags" or die }, $node, 1, undef, 0],
    ['an address of a domain without an outbound', sub { touch_at($_[1], $now - 600) },
        '2:5020/3@othernet', 0, "1 quellnet: NODE is held until UNTIL by FLAG; binkd's hold file"
        . " (none) can't be written (no outbound of domain othernet), so each call is skipped here",
        0],
    ['binkd run as root, an outbound in a directory of another user', sub {
        touch_at($_[1], $now - 600); mkdir "$_[0]/theirs" or die; mkdir "$_[0]/theirs/out" or die;
        chown $other, -1, "$_[0]/theirs" or die; $domain{fidonet}{path} = "$_[0]/theirs" },
        $node, 0, "1 quellnet: NODE is held until UNTIL by FLAG; binkd's hold file HOLD can't be"
        . ' written (its directory DIR/theirs/out lies in DIR/theirs, which belongs to another'
        . " user, uid $other, who can write it (mode 0755), and binkd runs as root), so each call"
        . ' is skipped here', 0, 'root'],
);
for (@on_call) {
    my ($name, $make, $address, $result, $line, $written, $root) = @{$_};
    SKIP: {
        skip "$name: only root gives a directory to another user and runs as root", 3
            if $root && $> != 0;
        my $dir = spool();
        my $flag = flag_of($dir, Quellnet::Name::address($address));
        $make->($dir, $flag);
        my $outbound = "$domain{fidonet}{path}/out";
        my $hold = Quellnet::HoldFile::hold_file($outbound, 2, $address);
        my @lines = in_call(sub { local $addr = $address; return quellnet_on_call() });
        is(pop @lines, "result $result", "on_call, $name: returns $result");
        my @wanted;
        if (defined $line) {
            my %filled = (NODE => $address, FLAG => $flag, HOLD => $hold, DIR => $dir,
                UNTIL => strftime('%d/%m %H:%M:%S', localtime((lstat $flag)[9] + 3600)),
                AHEAD => strftime('%d/%m/%Y %H:%M:%S', localtime $now + 120));
            $line =~ s/\b(NODE|FLAG|HOLD|DIR|UNTIL|AHEAD)\b/$filled{$1}/g;
            @wanted = ($line);
        }
        is_deeply(\@lines, \@wanted, "on_call, $name: what it says");
        my $holds = $written ? (stat $flag)[9] + 3600 : 0;
        is(Quellnet::Hold::hold_time($hold), $holds, "on_call, $name: "
            . ($written ? 'the hold file holds until the flag ends' : 'no hold file'));
    }
}
{
    my @lines = in_call(sub { local $addr; return quellnet_on_call() });
    is_deeply(\@lines, ['result 1'], 'on_call without an address: the call is made, silently');
}

# ---- on_error and after_session: what a call does to the node's hold ----

# Each case: name, settings, the events of one call in order, the lines wanted (NODE, FLAG and
# TOOLADDR filled in), whether the flag is there at the end, how many times the tool ran.
# Events: call (on_call), [error, kind, text] (on_error), [session, rc] (after_session of the
# call), sysop (the sysop raises the flag by hand), renew (another raise replaces it), lift (the
# sysop removes it).
my $raised = '1 quellnet: QUELLNET: trafic for TOOLADDR hold (HAT) for one hour. (status 0)';
my $aka = 'it is not the node we called, a set-up fault to mend (Remote has no needed AKA)';
my @calls = (
    ['refused', {}, ['call', [error => 1, 'Connection refused']], [$raised], 1, 1],
    ['two hosts refuse', {}, ['call', [error => 1, 'Connection refused'],
        [error => 1, 'Connection refused']], [$raised], 1, 1],
    ['timed out', {}, ['call', [error => 4, 'Timeout!'], [session => 0]], [$raised], 1, 1],
    ['broken off', {}, ['call', [error => 4, 'connection closed by foreign host'], [session => 0]],
        [$raised], 1, 1],
    ['refused, then a host answers', {}, ['call', [error => 1, 'Connection refused'],
        [session => 1]], [$raised, '1 quellnet: NODE answered after all: its flag FLAG is removed'],
        0, 1],
    ['refused, then another node answers', {}, ['call', [error => 1, 'Connection refused'],
        [error => 6, 'Remote has no needed AKA'], [session => 0]],
        [$raised, "1 quellnet: a host of NODE answered, so its flag FLAG is removed; $aka"], 0, 1],
    ['refused, then busy', {}, ['call', [error => 1, 'Connection refused'],
        [error => 3, 'got M_BSY: Too many servers'], [session => 0]],
        [$raised, '1 quellnet: a host of NODE answered, so its flag FLAG is removed; it answered'
            . ' busy, which anyone can cause (got M_BSY: Too many servers)'], 0, 1],
    ['refused, then a refused session', {}, ['call', [error => 1, 'Connection refused'],
        [error => 2, 'Bad password'], [session => 0]],
        [$raised, '1 quellnet: a host of NODE answered, so its flag FLAG is removed; it refused the'
            . ' session, a set-up fault to mend (Bad password)'], 0, 1],
    ['refused, then no CRAM-MD5', {}, ['call', [error => 1, 'Connection refused'],
        [error => 7, 'CRAM-MD5 is not supported by remote'], [session => 0]],
        [$raised, "1 quellnet: a host of NODE answered, so its flag FLAG is removed; it can't"
            . ' authenticate as our node line asks, a set-up fault to mend (CRAM-MD5 is not'
            . ' supported by remote)'], 0, 1],
    ['another node answers', {}, ['call', [error => 6, 'Remote has no needed AKA'], [session => 0]],
        ["2 quellnet: no hold for NODE: $aka"], 0, 0],
    ["the sysop's hold, refused, a host answers", {}, ['call', 'sysop',
        [error => 1, 'Connection refused'], [session => 1]], [$raised, '2 quellnet: NODE answered'
            . ' after all; its flag FLAG was not made by this call and stays'], 1, 1],
    ["the sysop's hold, refused, another node answers", {}, ['call', 'sysop',
        [error => 1, 'Connection refused'], [error => 6, 'Remote has no needed AKA']],
        [$raised, '2 quellnet: a host of NODE answered; its flag FLAG was not made by this call'
            . " and stays; $aka"], 1, 1],
    ['refused, raised again, another node answers', {}, ['call',
        [error => 1, 'Connection refused'], 'renew', [error => 6, 'Remote has no needed AKA']],
        [$raised, '2 quellnet: a host of NODE answered; its flag FLAG was made again in this call'
            . " and stays; $aka"], 1, 1],
    ['refused, lifted by the sysop, another node answers', {}, ['call',
        [error => 1, 'Connection refused'], 'lift', [error => 6, 'Remote has no needed AKA']],
        [$raised, "2 quellnet: no hold for NODE: $aka"], 0, 1],
    ["refused, the tool can't raise, another node answers", {quellnet_tool => $refuser}, ['call',
        [error => 1, 'Connection refused'], [error => 6, 'Remote has no needed AKA']],
        ["1 quellnet: TOOLADDR not held: QUELLNET: Can't create flag (read-only file system)."
            . ' (status 77); the call goes on', "2 quellnet: no hold for NODE: $aka"], 0, 1],
    ['failed on our side', {}, ['call', [error => 4, 'Local error saving file'], [session => 0]],
        ['2 quellnet: no hold for NODE: the session failed on our side (Local error saving file)'],
        0, 0],
    ['failed with no fault named', {}, ['call', [session => 0]], ['2 quellnet: no hold for NODE:'
        . " the session failed, and binkd named no fault of the remote's"], 0, 0],
    ['busy twice', {}, ['call', [error => 3, 'got M_BSY: Too many servers'],
        [error => 3, 'got M_BSY: Too many servers'], [session => 0]], ['2 quellnet: no hold for'
        . ' NODE: it answered busy, which anyone can cause (got M_BSY: Too many servers)'], 0, 0],
    ['an error kind binkd has not named', {}, ['call', [error => 9, 'odd']],
        ['2 quellnet: no hold for NODE: binkd reported an error of kind 9 (odd)'], 0, 0],
    ['no error kind', {}, ['call', [error => undef, undef]],
        ['2 quellnet: no hold for NODE: binkd named no failure ()'], 0, 0],
    ['a good session', {}, ['call', [session => 1]], [], 0, 0],
    ['with quellnet_when session, a refused call', {quellnet_when => 'session'},
        ['call', [error => 1, 'Connection refused']], [], 0, 0],
    ['an error in a session that called us', {}, [[error => 4, 'connection closed by foreign host']],
        [], 0, 0],
    ['the masks exclude it', {quellnet_masks => '2:5020/* !2:5020/3'}, ['call',
        [error => 1, 'Connection refused']], ['2 quellnet: TOOLADDR is not selected by the masks'
        . ' (status 1)'], 0, 1,
        write_tool($top, 'masked', 'exit(($ARGV[3] // q{}) eq q{2:5020/*} ? 1 : 0);')],
);
for (@calls) {
    my ($name, $settings, $events, $wanted, $flagged, $ran, $tool) = @{$_};
    my $dir = spool(%{$settings}, defined $tool ? (quellnet_tool => $tool) : ());
    my $flag = flag_of($dir, Quellnet::Name::address($node));
    my @lines = in_call(sub {
        local ($addr, $where, $error, $rc, $call) = ($node);
        for my $event (@{$events}) {
            my ($kind, @values) = ref $event ? @{$event} : ($event);
            if ($kind eq 'call') {
                quellnet_on_call();
            } elsif ($kind eq 'error') {
                ($where, $error) = @values;
                quellnet_on_error();
            } elsif ($kind eq 'session') {
                ($rc, $call) = ($values[0], 1);
                quellnet_after_session();
            } elsif ($kind eq 'sysop') {
                touch_at($flag, time - 60);
            } elsif ($kind eq 'renew') {
                unlink $flag;
                touch_at($flag, time - 1);
            } elsif ($kind eq 'lift') {
                unlink $flag or die;
            }
        }
        return;
    });
    pop @lines;
    my %filled = (NODE => $node, FLAG => $flag, TOOLADDR => Quellnet::Name::address($node));
    my @filled = map { (my $line = $_) =~ s/\b(NODE|FLAG|TOOLADDR)\b/$filled{$1}/g; $line }
        @{$wanted};
    is_deeply(\@lines, \@filled, "call, $name: what it says");
    is(-e $flag ? 1 : 0, $flagged, "call, $name: " . ($flagged ? 'the flag stays' : 'no flag'));
    is(scalar runs_of($config{quellnet_tool}), $ran, "call, $name: the tool ran $ran time(s)");
}

# ---- after_session with quellnet_when session or both: whose addresses are held ----

# Each case: name, quellnet_when, whether binkd checked the session's passwords, the remote's
# addresses (a password, or - for a node listed without one; none for one not listed), the
# addresses raised, the line wanted.
my @sessions = (
    ['a secure session', 'session', 1, [[$node, 'pwd'], ['2:5020/5@fidonet', '-'],
        ['2:5020/6@fidonet']], ['2:5020/3.0'], '2 quellnet: no hold for 2:5020/5@fidonet'
        . ' 2:5020/6@fidonet: no password of theirs was checked in this session'],
    ['a session whose passwords were not checked', 'both', 0, [[$node, 'pwd']], [],
        "2 quellnet: no hold for $node: no password of theirs was checked in this session"],
    ['two addresses of one flag', 'session', 1, [[$node, 'pwd'], ['2:5020/3.0@othernet', 'pwd']],
        ['2:5020/3.0'], undef],
    ['quellnet_when failed', 'failed', 1, [[$node, 'pwd']], [], undef],
);
for (@sessions) {
    my ($name, $when, $checked, $remote, $held, $line) = @{$_};
    my $dir = spool(quellnet_when => $when);
    my @lines = in_call(sub {
        local ($rc, $call, $secure, @he, %node) = (1, 0, $checked);
        for (@{$remote}) {
            my ($address, $password) = @{$_};
            push @he, $address;
            $node{$address} = {pwd => $password} if defined $password;
        }
        return quellnet_after_session();
    });
    pop @lines;
    is_deeply([grep { !/QUELLNET: trafic/ } @lines], [defined $line ? $line : ()],
        "after_session, $name: what it says");
    is_deeply([map { (split /\|/)[0] } runs_of($raiser)], $held, "after_session, $name: raised");
}

# ---- the start checks: at load by binkd, at on_start, once ----

# on_start makes the checks in a child of its own, which hands their lines back: they are said
# once, in this process, and what the child made stays made. Each case: name, settings, how the
# spool is made (given it), the lines wanted (DIR filled in), what is to be true afterwards.
my @starts = (
    ['all well', {quellnet_when => 'BOTH'}, sub { }, [], undef],
    ['an unknown quellnet_when and a flag directory others can write',
        {quellnet_when => 'Sometimes'}, sub { chmod oct 777, "$_[0]/flags" },
        ['1 quellnet: perl-var quellnet_when Sometimes is not failed, session or both; failed is'
        . ' used', '1 quellnet: the flag directory DIR/flags is writable by others (mode 0777),'
        . ' which is unsafe; no node is held from it'], undef],
    ['a missing flag directory', {}, sub { rmdir "$_[0]/flags" }, [],
        sub { (((stat "$_[0]/flags")[2] || 0) & oct 7777) == oct 750 }],
);
for (@starts) {
    my ($name, $settings, $make, $wanted, $after) = @{$_};
    my $dir = spool(%{$settings});
    $make->($dir);
    my @lines = in_call(sub {
        quellnet_on_start();
        quellnet_on_start(); # a sysop's on_start besides ours
        return join ' ', grep { m{\AQuellnet/(?:Start|Directory)} } sort keys %INC;
    });
    is(pop @lines, 'result ', "start, $name: the checks' modules stay in their child");
    my @filled = map { (my $line = $_) =~ s/\bDIR\b/$dir/g; $line } @{$wanted};
    is_deeply(\@lines, \@filled, "start, $name: what it says, once");
    ok(!defined $after || $after->($dir), "start, $name: as it should be afterwards");
    chmod oct 755, $dir;
}

# Loaded by binkd (its Log and its settings are there) the checks run at once: binkd reloads an
# edited configuration by loading the file anew, calling no on_start. Loaded by another program
# (quellnet-holds: settings but no Log; a test or a sysop's one-liner: no settings) the file says
# and makes nothing. Each case: what the loading program has, whether the checks run.
for (['binkd', 'Log settings', 1], ['quellnet-holds', 'settings', 0], ['a test', 'Log', 0]) {
    my ($by, $has, $checks) = @{$_};
    my $dir = spool();
    rmdir "$dir/flags" or die;
    my $program = ($has =~ /Log/ ? 'sub Log { print qq{$_[1]\n} }' : '')
        . ($has =~ /settings/ ? " our %config = (quellnet_when => q{never}, quellnet_flags =>"
            . " q{$dir/flags});" : '')
        . " require q{$hook}; print qq{loaded\n};"
        . ($checks ? ' quellnet_on_start();' : '');
    open my $perl, '-|', $^X, '-e', $program or die;
    chomp(my @lines = <$perl>);
    close $perl;
    my @wanted = ('loaded');
    unshift @wanted, 'quellnet: perl-var quellnet_when never is not failed, session or both;'
        . ' failed is used' if $checks;
    is_deeply(\@lines, \@wanted, "loaded by $by: " . ($checks ? 'the checks said at load, once'
        : 'nothing said'));
    is(-d "$dir/flags" ? 1 : 0, $checks, "loaded by $by: the flag directory "
        . ($checks ? 'made' : 'not made'));
}

done_testing();
1;
