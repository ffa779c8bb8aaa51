# quellnet-holds' own rules outside binkd: binkd's configuration words and addresses, hold times.
package main;

use strict;
use warnings;
use Cwd qw(getcwd);
use File::Temp qw(tempdir);
use FindBin ();
use POSIX qw(tzset);
use Test::More;

my $command = "$FindBin::Bin/../binkd/quellnet-holds";
require $command;

my $work = tempdir(CLEANUP => 1);

sub read_text {
    my ($path) = @_;
    open my $in, '<', $path or die "$path: $!";
    local $/ = undef;
    my $text = <$in>;
    close $in or die "$path: $!";
    return $text;
}

# write_file PATH, TEXT
sub write_file {
    my ($path, $text) = @_;
    open my $out, '>', $path or die "$path: $!";
    print {$out} $text;
    close $out or die "$path: $!";
    return $path;
}

# The words of a line as binkd 1.1a-115 took them (seen in the values it gave perl-var).
my @lines = ( # line | words
    ['node 2:5020/2 127.0.0.1:24554 -', ['node', '2:5020/2', '127.0.0.1:24554', '-']],
    ["\tNODE\t2:5020/2  - \n", ['NODE', '2:5020/2', '-']],
    ['perl-var v "/srv/with blank/flags" # a comment', ['perl-var', 'v', '/srv/with blank/flags']],
    ['perl-var v "a \"b\" \\\\c"', ['perl-var', 'v', 'a "b" \\c']],
    ['perl-var v y#z', ['perl-var', 'v', 'y#z']],
    ['perl-var v "a b"#c', ['perl-var', 'v', 'a b#c']],
    ['perl-var v a"b c"d', ['perl-var', 'v', 'ab cd']],
    ['perl-var v a #c d', ['perl-var', 'v', 'a']],
    ['# a comment', []],
    ['', []],
    [" \t\r\n", []],
    ['v a\tb', ['v', "a\tb"]],
    ['v <\a\b\f\v\e>', ['v', "<\a\b\fve>"]],
    ['v a\qb', ['v', 'aqb']],
    ['v a\ b', ['v', 'a b']],
    ['v a\#b', ['v', 'a#b']],
    ['v \x41-', ['v', 'A-']],
    ['v \x41b', ['v', "\x1b"]],
    ['v \101', ['v', 'A']],
    ['v \1012', ['v', "\n"]],
    ['v \8', ['v', "\b"]],
    ['v a\0b', ['v', 'a']],
    ['v \x-', ['v', '']],
    ['v ""', ['v', '']],
    ["v \"open quote\n", ['v', 'open quote']],
    ["v a\\\n", ['v', "a\n"]],
    ["v a\r\n", ['v', 'a']],
    ["v \"a\r\"\r\n", ['v', 'a', '']],
    ["v b\f\n", ['v', "b\f"]],
);
for (@lines) {
    my ($line, $words) = @{$_};
    is_deeply([Quellnet::Config::words($line)], $words, 'words of ' . quotemeta $line);
}

# Addresses of node lines completed as binkd completed them (binkd -d of the same lines).
my $zones = write_file("$work/zones.cfg", <<'END');
domain fidonet /srv/ftn/outb 2
domain othernet "/srv/ftn/other out/" 5
domain third /srv/ftn/third 7
domain fido alias-for fidonet
address 2:5020/1@fidonet 6:1/1@othernet
END
my $setup = Quellnet::Config::read_config($zones);
my @completed = ( # address in the configuration | as binkd has it
    ['6:2/3', '6:2/3@othernet'],
    ['5:2/3', '5:2/3@othernet'],
    ['7:2/3', '7:2/3@third'],
    ['8:2/3', '8:2/3@fidonet'],
    ['1:2/3', '1:2/3@fidonet'],
    ['2/3', '2:2/3@fidonet'],
    ['3', '2:5020/3@fidonet'],
    ['2:5020/2.0', '2:5020/2@fidonet'],
    ['2:5020/2.1', '2:5020/2.1@fidonet'],
    ['2:5020/6@FidoNet', '2:5020/6@fidonet'],
    ['2:5020/8@fido', '2:5020/8@fidonet'],
    ['2:5020/9@elsewhere', '2:5020/9@elsewhere'],
    ['3:1/1.5@othernet', '3:1/1.5@othernet'],
);
for (@completed) {
    my ($text, $binkd) = @{$_};
    my ($address, $why) = Quellnet::Config::complete_address($setup, $text);
    is(defined $address ? Quellnet::Config::binkd_address($address) : $why, $binkd, "$text completed");
}
for my $text ('2:5020', '2:/3', 'abc', '2:5020/2@', '2:5020/2.1.1', '2:5020/x', '') {
    my ($address, $why) = Quellnet::Config::complete_address($setup, $text);
    is($why, "$text is not an address", "'$text' is refused");
}
is((Quellnet::Config::complete_address({domains => {}, domain_list => [], addresses => []}, '5020/2'))[1],
    '5020/2 lacks a zone or net, and no address line comes before it', 'nothing to complete from');
is_deeply([map { $_->{outbound} } grep { defined $_->{outbound} } @{$setup->{domain_list}}],
    ['/srv/ftn/outb', '/srv/ftn/other out', '/srv/ftn/third'], 'outbounds, trailing / dropped');

# A domain whose default zone is the node's comes before our own address in the zone.
my $first = Quellnet::Config::read_config(write_file("$work/defzone.cfg", <<'END'));
domain fidonet /srv/outb 2
domain othernet /srv/other 5
domain third /srv/third 6
address 2:5020/1 6:1/1@othernet
node 6:2/3 -
END
is(Quellnet::Config::binkd_address($first->{nodes}[0]), '6:2/3@third', 'by default zone first');
is(Quellnet::Config::binkd_address($first->{addresses}[0]), '2:5020/1@fidonet', 'our address completed');

# Includes: a relative name from the current directory, as binkd opens it; loops and errors.
mkdir "$work/sub" or die;
write_file("$work/main.cfg", <<'END');
Domain fidonet /srv/outb 2
address 2:5020/1@fidonet
node 2:5020/2 127.0.0.1 -
perl-var quellnet_flags /first
INCLUDE sub/nodes.inc
perl-var quellnet_masks all
END
write_file("$work/sub/nodes.inc", <<'END');
node 2:5020/3@fidonet 127.0.0.1 secret
node 2:5020/2@FIDONET 127.0.0.1 -
perl-var quellnet_flags "/srv/with blank/flags"
END
my $cwd = getcwd();
chdir $work or die;
my $read = Quellnet::Config::read_config('main.cfg');
is_deeply([map { Quellnet::Config::binkd_address($_) } @{$read->{nodes}}],
    ['2:5020/2@fidonet', '2:5020/3@fidonet'], 'node lines of both files, each node once');
is($read->{flags}, '/srv/with blank/flags', 'the last perl-var quellnet_flags');
is(Quellnet::Spool::flags_text($read), '/srv/with blank/flags', 'the flag directory of the set-up');
is(Quellnet::Spool::flags_text({}), '/var/spool/ftn/quellnet', 'the hook default without the line');
chdir "$work/sub" or die;
ok(!defined eval { Quellnet::Config::read_config('../main.cfg') }, 'include is read from the current directory');
# As root (the tests run as root), a missing include and one that can't be read say the same.
is($@, "../main.cfg: line 5: an include can't be read: sub/nodes.inc\n",
    'the missing include named');
chdir $cwd or die;

write_file("$work/loop.cfg", "domain fidonet /srv/outb 2\ninclude $work/loop.inc\n");
write_file("$work/loop.inc", "\n# back\ninclude $work/loop.cfg\n");
ok(!defined eval { Quellnet::Config::read_config("$work/loop.cfg") }, 'an include loop is refused');
is($@, "$work/loop.inc: line 3: $work/loop.cfg includes itself, through the include lines of"
    . " $work/loop.cfg $work/loop.inc\n", 'the loop named');
write_file("$work/twice.cfg", "domain fidonet /srv/outb 2\naddress 2:5020/1\n"
    . "include $work/twice.inc\ninclude $work/twice.inc\n");
write_file("$work/twice.inc", "node 2:5020/2\n");
is(scalar @{Quellnet::Config::read_config("$work/twice.cfg")->{nodes}}, 1, 'a file included twice is no loop');

my @wrong = ( # configuration | error
    ["domain fidonet /srv/outb\n", 'line 1: a domain line is domain NAME OUTBOUND ZONE or domain'
        . ' NAME alias-for OTHER'],
    ["domain fidonet /srv/outb two\n", 'line 1: a domain line is domain NAME OUTBOUND ZONE or'
        . ' domain NAME alias-for OTHER'],
    ["domain fido alias-for fidonet\n", 'line 1: domain fido is an alias for fidonet, which no'
        . ' domain line before it defines'],
    ["domain fidonet /a 2\ndomain FidoNet /b 2\n", 'line 2: domain FidoNet is defined twice'],
    ["domain fidonet /a 2\naddress 2:5020/1\nnode 2:5020/x -\n",
        'line 3: 2:5020/x is not an address'],
    ["domain fidonet /a 2\nnode\n", 'line 2: node names no address'],
    ["node 2:5020/2\n", 'line 1: no address line comes before this node line, as binkd requires'],
    ["domain fidonet /a 2\ninclude\n", 'line 2: include names no file'],
);
for (@wrong) {
    my ($text, $error) = @{$_};
    my $file = write_file("$work/wrong.cfg", $text);
    ok(!defined eval { Quellnet::Config::read_config($file) }, "refused: $error");
    is($@, "$file: $error\n", "said: $error");
}
ok(!defined eval { Quellnet::Config::read_config("$work/none.cfg") }, 'a missing file is refused');
is($@, "cannot read $work/none.cfg: it is missing, or it can't be read\n",
    'the missing file named');

# Addresses on the command line: binkd's form, aliases and any case, or the tool's form.
my $two = Quellnet::Config::read_config(write_file("$work/two.cfg", <<'END'));
domain fidonet /srv/outb 2
domain fido alias-for fidonet
domain othernet /srv/other 2
address 2:5020/1@fidonet
node 2:5020/2@fidonet -
node 2:5020/2@othernet -
node 2:5020/2.1@fidonet -
END
my @named = ( # address given | nodes named
    ['2:5020/2@fidonet', ['2:5020/2@fidonet']],
    ['2:5020/2@FIDO', ['2:5020/2@fidonet']],
    ['2:5020/2.0@othernet', ['2:5020/2@othernet']],
    ['2:5020/2.0', ['2:5020/2@fidonet', '2:5020/2@othernet']],
    ['2:5020/2', ['2:5020/2@fidonet', '2:5020/2@othernet']],
    ['2:5020/2.1', ['2:5020/2.1@fidonet']],
    ['2:5020/2.1@othernet', []],
    ['2:5020/3', []],
);
for (@named) {
    my ($text, $nodes) = @{$_};
    is_deeply([map { Quellnet::Config::binkd_address($_) } Quellnet::Config::nodes_named($two, $text)], $nodes,
        "$text names its nodes");
}
for my $text ('5020/2', '2', 'junk', '2:5020/2@') {
    is_deeply([Quellnet::Config::nodes_named($two, $text)],
        [undef, "$text is not an address such as 2:5020/2\@fidonet or 2:5020/2.0"], "$text refused");
}
is(Quellnet::Spool::hold_file($two, {zone => 2, net => 5020, node => 2, point => 1, domain => 'fido'}),
    '/srv/outb/139c0002.pnt/00000001.hld', 'the hold file through an alias');
is(Quellnet::Spool::hold_file($two, {zone => 2, net => 5020, node => 2, point => 0, domain => 'x'}), undef,
    'no hold file in a domain without an outbound');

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
    is((quellnet_directory_state("$work/theirs", 0))[0], 'unsafe',
        'a directory of another user, mode 0555, is unsafe for root');
}

# said CODE: what CODE prints on standard error, one line each, and its result.
sub said {
    my ($code) = @_;
    open my $errors, '>', \my $text or die;
    my @result = do { local *STDERR = $errors; $code->() };
    close $errors or die;
    return ([split /\n/, defined $text ? $text : q{}], @result);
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
my $untold = "binkd's user can't be told: the outbound $work/others/link is a symbolic link that"
    . " another user could have made. Name it with --user.\n";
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

# As root: the configuration files it reads, binkd's user it becomes, the directories it trusts.
# child CODE: what CODE returns, run in a child process, which may give up root for good.
sub child {
    my ($code) = @_;
    my $pid = open my $from, '-|';
    die "fork: $!" unless defined $pid;
    if (!$pid) {
        my $text = eval { $code->() };
        print defined $text ? $text : "died: $@";
        POSIX::_exit(0);
    }
    my $text = do { local $/ = undef; <$from> };
    close $from;
    return $text;
}
SKIP: {
    skip 'only root opens a configuration by its owner, and changes its user', 20 if $> != 0;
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

    # The files: each case is its mode, its owner, its directory's mode and owner, and why it is
    # refused (undef: read).
    my $conf = "$work/conf";
    mkdir $conf or die;
    my @files = (
        [oct 644, 0, oct 755, 0, undef],
        [oct 600, 0, oct 700, 0, undef],
        [oct 640, 0, oct 1755, 0, undef],
        [oct 664, 0, oct 755, 0, 'others than its owner can write it (mode 0664)'],
        [oct 646, 0, oct 755, 0, 'others than its owner can write it (mode 0646)'],
        [oct 644, 0, oct 777, 0, "its directory $conf is writable by others (mode 0777)"],
        [oct 644, 0, oct 1777, 0, "its directory $conf is writable by others (mode 1777)"],
        [oct 644, 0, oct 775, 0, "its directory $conf is writable by its group (mode 0775)"],
        [oct 644, 0, oct 755, $nobody, "its directory $conf belongs to another user, uid $nobody,"
            . ' who can write it (mode 0755)'],
        [oct 644, 0, oct 555, $nobody, "its directory $conf belongs to another user, uid $nobody,"
            . ' who can write it (mode 0555)'],
        [oct 644, $nobody, oct 755, 0, undef],
        [oct 664, $nobody, oct 755, 0, 'others than its owner can write it (mode 0664)'],
        [oct 644, $nobody, oct 755, $nobody, undef],
        [oct 644, $nobody, oct 755, 1, "its directory $conf belongs to another user, uid 1, who"
            . ' can write it (mode 0755)'],
    );
    for (@files) {
        my ($mode, $owner, $directory_mode, $directory_owner, $why) = @{$_};
        my $file = write_file("$conf/binkd.cfg", "domain fidonet /srv/outb 2\n");
        chown $owner, -1, $file or die;
        chmod $mode, $file or die;
        chown $directory_owner, -1, $conf or die;
        chmod $directory_mode, $conf or die;
        my $case = sprintf 'a file of uid %d, mode %04o, in a directory of uid %d, mode %04o',
            $owner, $mode, $directory_owner, $directory_mode;
        my $got = child(sub {
            my $in = Quellnet::Config::open_config($file);
            return "read as uid $>: " . <$in>;
        });
        is($got, defined $why ? "died: $file is refused: $why\n"
            : "read as uid $owner: domain fidonet /srv/outb 2\n", $case);
        chmod oct 755, $conf or die;
        chown 0, -1, $conf or die;
        unlink $file or die;
    }
    mkdir "$work/open" or die;
    chmod oct 777, "$work/open" or die;
    write_file("$work/open/binkd.cfg", '');
    symlink "$work/open/binkd.cfg", "$conf/linked.cfg" or die;
    is(child(sub { Quellnet::Config::open_config("$conf/linked.cfg") }),
        "died: $conf/linked.cfg is refused: its directory $work/open is writable by others"
        . " (mode 0777)\n",
        'a link is judged where its file lies');
    system('mkfifo', "$conf/fifo.cfg") == 0 or die;
    my $started = time;
    is(child(sub { Quellnet::Config::open_config("$conf/fifo.cfg") }),
        "died: $conf/fifo.cfg is refused: it is not a regular file\n", 'a FIFO is refused');
    ok(time - $started < 3, 'and does not block');

    # What a file of another owner includes is read as that owner: root's own secret is not.
    my $secret = write_file("$conf/secret", "node hunter2-root-secret\n");
    chmod oct 600, $secret or die;
    my $sysop = write_file("$conf/sysop.cfg", "domain fidonet /srv/outb 2\ninclude $secret\n");
    chown $nobody, -1, $sysop or die;
    is(child(sub { Quellnet::Config::read_config($sysop) }),
        "died: $sysop: line 2: an include can't be read: $secret\n",
        'a file of uid 65534 includes root\'s');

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
is_deeply([Quellnet::Config::nodes_named($two, '2:5020/77')], [], 'no defnode: no node line, no node');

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
my $flags_of = sub { quellnet_flag_path("$spool/flags", quellnet_address($_[0])) };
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
    read_text("$work/defnode.cfg") =~ s/^defnode.*\n//mr));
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
