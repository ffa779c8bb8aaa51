# The binkd hook file's rules, outside binkd: names, paths, hold files, which failures hold, claims.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use Test::More;

our %domain;
sub Log { return 1; } # binkd's, for the hooks that log
my $hook = "$FindBin::Bin/../binkd/quellnet.pl";
require $hook;

# binkd's addresses in the tool's form, and the flag's name from the cut address.
my @addresses = ( # binkd's | the tool's | flag name
    ['2:5020/2@fidonet', '2:5020/2.0', '00321c45'],
    ['2:5020/2.1@fidonet', '2:5020/2.1', undef],
    ['2:5020/123', '2:5020/123.0', 'c9e96c03'],
    ['2:5020/123.0@fidonet', '2:5020/123.0', 'c9e96c03'],
    ['2:5020/10.0', '2:5020/10.0', '0b42e46c'],
);
for (@addresses) {
    my ($binkd, $tool, $name) = @{$_};
    is(quellnet_address($binkd), $tool, "$binkd in the tool's form");
    is(quellnet_flag_name($tool), $name, "flag name of $tool") if defined $name;
}
is(quellnet_flag_name('2:5020/123.05'), quellnet_flag_name('2:5020/123.0'),
    'cut at the first .0, as the tool cuts');
isnt(quellnet_flag_name('2:5020/2.1'), quellnet_flag_name('2:5020/2.0'), 'a point has its own');

# The hook's CRC-32 is zlib's: the name is the complement of Compress::Zlib's crc32, for texts of
# each length up to a few bytes, every byte value, and the standard's check text, whose CRC-32 is
# cbf43926.
require Compress::Zlib;
my @texts = ('', '1', '123456789', '2:5020/2', '21:1/100.5', join('', map { chr } 0 .. 255),
    join('', map { chr 255 - $_ } 0 .. 255), 'x' x 1000);
srand 24;
push @texts, join '', map { chr int rand 256 } 1 .. int rand 40 for 1 .. 200;
my @differ = grep {
    quellnet_flag_name($_) ne sprintf '%08x', ~Compress::Zlib::crc32($_) & 0xFFFFFFFF
} grep { !/\.0/ } @texts;
is(scalar @differ, 0, 'the CRC-32 is zlib\'s for ' . scalar(@texts) . ' texts');
is(quellnet_flag_name('123456789'), sprintf('%08x', ~0xCBF43926 & 0xFFFFFFFF),
    "the standard's check value");

# The names the documents show for an address are the hook's: the README's log lines and
# commands, the guide's, and the page's "gives" examples.
my %shown; # document => [address, name]...
for my $document (qw(README.md README.ru.md binkd/README binkd/README.ru
    docs/quellnet.1.in)) {
    open my $in, '<', "$FindBin::Bin/../$document" or die "$document: $!";
    my $text = do { local $/; <$in> };
    close $in;
    $text =~ s/\n\s+/ /g; # lines wrapped in the guide's log examples
    while ($text =~ m{(\d+:\d+/\d+(?:\.\d+)?)(?:\@\w+)?:?\s(?:is\sheld\suntil|held\suntil|removed|gives)\s
        [^\n]*?\b([0-9a-f]{8})\.hat\b}gx) {
        push @{$shown{$document}}, [$1, $2];
    }
    ok($shown{$document}, "$document shows flag names");
}
for my $document (sort keys %shown) {
    for (@{$shown{$document}}) {
        my ($address, $name) = @{$_};
        is(quellnet_flag_name(quellnet_address($address)), $name, "$document: $address, $name");
    }
}

# The quellnet_flags forms taken, and the flag path of each; every other form holds nothing.
my @forms = ( # text | flag path of 2:5020/123.0, or undef for a form not taken
    ['/var/spool/ftn/quellnet', '/var/spool/ftn/quellnet/c9e96c03.hat'],
    ['/var/spool/ftn/quellnet/', '/var/spool/ftn/quellnet/c9e96c03.hat'],
    ['/var/spool/flags/.HLD', '/var/spool/flags/c9e96c03.hld'],
    ['/home/ftn/.quellnet', '/home/ftn/c9e96c03.quellnet'],
    ['/home/ftn/.quellnet/', '/home/ftn/.quellnet/c9e96c03.hat'],
    ['/srv/with blank/flags', '/srv/with blank/flags/c9e96c03.hat'],
    ['/srv/x.y/flags.d', '/srv/x.y/flags.d/c9e96c03.hat'],
    ['/srv/flags/x.hld', '/srv/flags/x.hld/c9e96c03.hat'],
    ['/srv/flags/.a.b', '/srv/flags/.a.b/c9e96c03.hat'],
    ['/srv/flags/a..b', '/srv/flags/a..b/c9e96c03.hat'],
    ['/srv/flags/a.', '/srv/flags/a./c9e96c03.hat'],
    ['flags', undef],
    ['./flags', undef],
    ['', undef],
    ['/', undef],
    ['/.HLD', undef],
    ['/srv//flags', undef],
    ['/srv/./flags', undef],
    ['/srv/../flags', undef],
    ['/srv/flags/.', undef],
    ['/srv/flags/..', undef],
    ['/srv/flags/...', undef],  # the tool reads these as a name and an extension
    ['/srv/flags/..a', undef],
    ['/srv/..a/flags', undef],
    ['/srv/flags//', undef],
    ['C:\\FLAGS', undef],
    ['/' . ('d' x 253), undef], # 254 characters: a path too long for the tool
    ['/' . ('d' x 254), undef], # more than the tool takes
);
for (@forms) {
    my ($text, $path) = @{$_};
    is(quellnet_flag_path($text, '2:5020/123.0'), $path, "flags text [$text]");
}

# The hook's code runs with every warning on (it turns them on without warnings.pm), and loads no
# module but strict.
{
    my @warned;
    local $SIG{__WARN__} = sub { push @warned, @_ };
    quellnet_setting(undef);
    like(join('', @warned), qr/\AUse of uninitialized value .* at \Q$hook\E line \d+/,
        "the hook's code warns");
}
{
    open my $perl, '-|', $^X, '-e', 'require $ARGV[0]; print join q{ }, sort keys %INC', $hook
        or die "$^X: $!";
    my $loaded = <$perl>;
    close $perl;
    is($loaded, "$hook strict.pm", 'the hook loads no module but strict');
}

# The hook waits for the tool with POSIX's WNOHANG, which it does not load.
require POSIX;
is(quellnet_wnohang(), POSIX::WNOHANG(), "WNOHANG is POSIX's");

# binkd's hold files in a Binkley-style outbound whose default zone is 2.
my @holds = ( # address | hold file
    ['2:5020/2@fidonet', '/o/out/139c0002.hld'],
    ['2:5020/2', '/o/out/139c0002.hld'],
    ['2:5020/2.0@fidonet', '/o/out/139c0002.hld'],
    ['2:5020/2.1@fidonet', '/o/out/139c0002.pnt/00000001.hld'],
    ['2:5020/2.300', '/o/out/139c0002.pnt/0000012c.hld'],
    ['1:2/3@fidonet', '/o/out.001/00020003.hld'],
    ['21:1/100.5@fsxnet', '/o/out.015/00010064.pnt/00000005.hld'],
    ['2:65535/65535', '/o/out/ffffffff.hld'],
    ['not an address', undef],
);
for (@holds) {
    my ($address, $file) = @{$_};
    is(quellnet_hold_file('/o/out/', 2, $address), $file, "hold file of $address");
}

# Which failures binkd reports hold the node called: only the remote's own, or its way's. binkd
# 1.1a gives $BAD_IO (4) for every failure of the session's connection, its timeout among them;
# each text it gives there is sorted, and one that it does not give is ours.
my @failures = ( # where | binkd's text | holds | cause shown
    [1, 'Connection refused', 1],
    [1, 'No route to host', 1],
    [5, 'timeout', 1], # a kind binkd names but 1.1a does not give
    [4, 'Timeout!', 1],
    [4, 'connection closed by foreign host', 1],
    [4, 'Connection reset by peer', 1],
    [4, 'Broken pipe', 1],
    [4, 'Connection timed out', 1],
    [4, 'No route to host', 1],
    [4, 'Network is unreachable', 1],
    [4, 'Connection refused', 1],
    [4, 'Local error saving file', 0, qr/on our side/],
    [4, 'Interrupted system call', 0, qr/on our side/],
    [4, 'Bad file descriptor', 0, qr/on our side/],
    [4, 'Invalid argument', 0, qr/on our side/],
    [4, 'Cannot allocate memory', 0, qr/on our side/],
    [4, 'No buffer space available', 0, qr/on our side/],
    [4, 'Bad address', 0, qr/on our side/],
    [4, 'Transport endpoint is not connected', 0, qr/on our side/],
    [4, 'Socket operation on non-socket', 0, qr/on our side/],
    [4, 'timeout!', 0, qr/on our side/],          # binkd's log line, not its on_error text
    [4, 'recv: Connection reset by peer', 0, qr/on our side/], # nor is this
    [4, 'Timeout!!', 0, qr/on our side/],         # a text is matched whole
    [4, '', 0, qr/on our side/],
    [4, undef, 0, qr/on our side/],
    [3, 'Timeout!', 0, qr/busy/],                 # the text counts only with $BAD_IO
    [3, 'got M_BSY: Secure AKA 2:5020/1@fidonet busy', 0, qr/busy, which anyone can cause/],
    [3, 'got M_BSY: Too many servers', 0, qr/busy/],
    [6, 'Remote has no needed AKA', 0, qr/not the node we called/],
    [7, 'CRAM-MD5 is not supported by remote', 0, qr/can't authenticate/],
    [2, 'Bad password', 0, qr/refused the session/],
    [undef, '', 0, qr/named no failure/],
);
for (@failures) {
    my ($where, $text, $holds, $shown) = @{$_};
    my ($held, $cause) = quellnet_failure_holds($where, $text);
    $text = '' unless defined $text;
    my $case = 'failure ' . (defined $where ? $where : 'none') . " ($text)";
    is($held, $holds, "$case: " . ($holds ? 'holds' : 'no hold'));
    like($cause, $shown, "$case: the cause names it") if defined $shown;
    like($cause, qr/\Q$text\E/, "$case: the cause quotes binkd") if defined $shown && $text ne '';
}

# Each text of the hook's table is the C library's text of the errno it names, or one of binkd's
# own: a text that differs in a letter would never match what binkd gives.
{
    require POSIX;
    my %errno_text;
    for my $name (qw(ECONNRESET EPIPE ETIMEDOUT EHOSTUNREACH ENETUNREACH ECONNREFUSED EINTR EBADF
        EINVAL ENOMEM ENOBUFS EFAULT ENOTCONN ENOTSOCK)) {
        local $! = POSIX->can($name)->();
        $errno_text{"$!"} = $name;
    }
    my %binkd_own = map { $_ => 1 } ('Timeout!', 'connection closed by foreign host',
        'Local error saving file');
    open my $in, '<', $hook or die "$hook: $!";
    my @listed = map { /^\s+\['([^']+)', '(?:remote|ours)'\],/ ? $1 : () } <$in>;
    close $in;
    is(scalar @listed, 17, "the hook's table of binkd's I/O failures has 17 texts");
    for my $text (@listed) {
        ok($binkd_own{$text} || $errno_text{$text}, "the table's text '$text' is one binkd gives");
        ok((grep { defined $_->[0] && $_->[0] == 4 && defined $_->[1] && $_->[1] eq $text }
            @failures), "the table's text '$text' has a case above");
    }
}

# A raise claims the flag only when no live hold was there before it.
my $now = 1_797_940_000;
my @claims = ( # mtime before the raise | claims
    [undef, 1], [$now - 3600, 1], [$now - 7200, 1], [$now - 3599, 0], [$now, 0],
    [$now + 60, 0], [$now + 61, 1],
);
for (@claims) {
    my ($before, $claims) = @{$_};
    is(quellnet_claims($before, $now), $claims,
        'claim with a flag ' . (defined $before ? $now - $before . ' s old' : 'missing'));
}
is(quellnet_hold_end($now), $now + 3600, 'a hold ends an hour after its flag');
is(quellnet_live_until($now - 10, $now), $now + 3590, 'a live flag holds for the rest of its hour');
is(quellnet_live_until($now - 3600, $now), undef, 'an hour-old flag holds nothing');
is(quellnet_live_until($now + 61, $now), undef, 'a flag dated ahead holds nothing');

# binkd's hold file is written with the end time, never shortened, in a point's own directory.
my $spool = tempdir(CLEANUP => 1);
mkdir "$spool/out" or die;
%domain = (fidonet => {path => $spool, dir => 'out', defzone => 2});
my ($file, $why) = quellnet_keep_hold('2:5020/2@fidonet', $now + 10);
is($file, "$spool/out/139c0002.hld", 'hold file in the domain outbound');
is($why, undef, 'written');
is(quellnet_hold_time($file), $now + 10, 'holds the end time');
is(-s $file, 10, 'decimal, no newline');
quellnet_keep_hold('2:5020/2@fidonet', $now + 5);
is(quellnet_hold_time($file), $now + 10, 'a later end time stays');
quellnet_keep_hold('2:5020/2@fidonet', $now + 20);
is(quellnet_hold_time($file), $now + 20, 'an earlier one is moved on');
($file, $why) = quellnet_keep_hold('2:5020/2.1@fidonet', $now);
is($file, "$spool/out/139c0002.pnt/00000001.hld", "a point's, its directory made");
ok(-f $file, 'the point hold file exists');
(undef, $why) = quellnet_keep_hold('2:5020/2@othernet', $now);
like($why, qr/no outbound of domain othernet/, 'an unknown domain is said');
($file, $why) = quellnet_keep_hold('1:2/3.4@fidonet', $now);
is($file, "$spool/out.001/00020003.pnt/00000004.hld", "another zone's point");
ok(!defined $why && -f $file, "another zone's point: its outbound and directory made");

# Nothing planted in the outbound blocks the hook or leads it out of the outbound.
mkdir "$spool/elsewhere" or die;
symlink "$spool/elsewhere", "$spool/out/139c0005.pnt" or die;
($file, $why) = quellnet_keep_hold('2:5020/5.1@fidonet', $now);
is($why, 'a symbolic link on its way', "a point's directory that is a link is not written through");
ok(!-e "$spool/elsewhere/00000001.hld", 'nothing written where the link leads');
system('mkfifo', "$spool/out/139c0006.hld") == 0 or die;
my $started = time;
is(quellnet_hold_time("$spool/out/139c0006.hld"), 0, 'a FIFO at the name holds nothing');
ok(time - $started < 3, 'and does not block');
symlink "$spool/out/139c0002.hld", "$spool/out/139c0007.hld" or die; # one that holds
is(quellnet_hold_time("$spool/out/139c0007.hld"), 0, 'a link at the name is not followed');
unlink "$spool/out/139c0005.pnt", "$spool/out/139c0006.hld", "$spool/out/139c0007.hld";
rmdir "$spool/elsewhere";

opendir my $dir, "$spool/out" or die;
is_deeply([sort grep { !/\A\./ } readdir $dir], ['139c0002.hld', '139c0002.pnt'],
    'no temporary file left');
closedir $dir;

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
        is((quellnet_directory_state($spool, $uid))[0], $state,
            sprintf('flag directory mode %04o, seen by uid %d', $mode, $uid));
    }
}
chmod oct 755, $spool or die;
is((quellnet_directory_state("$spool/none", $user))[0], 'missing', 'a missing flag directory');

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
        my @got = quellnet_directory_state($flags, $uid);
        my $case = sprintf 'above: mode %04o, owner %s, seen by uid %d', $mode,
            defined $owner ? $owner : 'ours', $uid;
        is($got[0], $state, $case);
        is(@got > 1 ? quellnet_state_text('the flag directory', $flags, @got) : undef, $text,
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
is((quellnet_directory_state("$spool/up/linked"))[2], "$spool/open",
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
    my @got = quellnet_directory_state("$spool/up/$link", $user);
    is_deeply([@got[0, 2]], ['unsafe', $at], "a link to a link ($link): judged at each");
}
is((quellnet_directory_state("$spool/safe/flags", $user))[0], 'ok', 'where they lead is safe');
symlink 'loop', "$spool/up/loop" or die;
is((quellnet_directory_state("$spool/up/loop", $user))[0], 'missing', 'a loop of links ends');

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
    my @got = quellnet_directory_state("$spool/$path", $user);
    is($got[0], $state, "missing $path: $state");
    is($got[2], $at, "missing $path: the directory at fault") if defined $at;
    ok(!-e "$spool/$path", "missing $path: still missing");
}

done_testing();
1;
