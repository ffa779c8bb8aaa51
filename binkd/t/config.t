# Quellnet::Config reads binkd's configuration as binkd 1.1a-115 does: each case as binkd -d
# read it. The words of a line, addresses completed, includes, and what root refuses to read.
package main;

use strict;
use warnings;
use Cwd qw(getcwd);
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Config ();
use Quellnet::Spool ();
use Quellnet::Test qw(write_file child load_hook);

# The modules take the hook file's rules from main, where quellnet-holds loads it.
load_hook();

my $work = tempdir(CLEANUP => 1);

my $head = "domain fidonet /srv/outb 2\ndomain fido alias-for fidonet\n"
    . "domain othernet /srv/other 5\naddress 2:5020/1\@fidonet\n";

# reading TEXT: the nodes binkd's way, or the error, of a configuration of $head and TEXT.
sub reading {
    my ($text) = @_;
    my $file = write_file("$work/case.cfg", $head . $text);
    my $setup = eval { Quellnet::Config::read_config($file, {environment => sub { $ENV{$_[0]} }}) };
    return $@ =~ s/\A\Q$file\E: //r =~ s/\n\z//r unless defined $setup;
    return join ' ', map { Quellnet::Config::binkd_address($_) } @{$setup->{nodes}};
}

local $ENV{QUELLNET_T_NODE} = '2:5020/9';
local $ENV{QUELLNET_T_NET} = '5020';
local $ENV{QUELLNET_T_HOST} = 'a b';
delete local $ENV{QUELLNET_T_NONE};

my @node_lines = ( # line after $head | the nodes read, or the error
    # options before, between and after the fields, in any case; -bw and -pipe take a word
    ['node -md 2:5020/5 host -', '2:5020/5@fidonet'],
    ['node 2:5020/6 -nr host pwd', '2:5020/6@fidonet'],
    ['node -pipe "nc *H *I" 2:5020/7 host', '2:5020/7@fidonet'],
    ['node -pipe 2:5020/5 2:5020/6 host', '2:5020/6@fidonet'],
    ['node -bw 10k -Pipe cat -MD -nR 2:5020/5', '2:5020/5@fidonet'],
    ['node -nd -nomd -hc -nohc -ip -sip -noproxy -crypt -4 -6 -46 -64 2:5020/5 h',
        '2:5020/5@fidonet'],
    ['node 2:5020/5 h - i - - -md -bw 5k/1M', '2:5020/5@fidonet'],
    ['node 2:5020/5 host - -pipe', '2:5020/5@fidonet'],
    ['node -foo 2:5020/5 h', '2:5020/5@fidonet'], # binkd refuses an unknown option
    ['node -md', 'line 5: node names no address'],
    ['node -pipe 2:5020/5', 'line 5: node names no address'],
    # "%" and a blank is an empty %NAME: "-bw 50% 10" is the rate 5010, "-bw 5% 2:5020/5" is
    # the rate 52:5020/5, the address the next word
    ['node -bw 50% 10 2:5020/5 host', '2:5020/5@fidonet'],
    ['node -bw 5% 2:5020/5 host pwd', 'line 5: host is not an address'],
    # forms, completed from our first address
    ['node 5 h', '2:5020/5@fidonet'],
    ['node 463/5 h', '2:463/5@fidonet'],
    ['node .1 h', '2:5020/1.1@fidonet'],
    ['node 5.0 h', '2:5020/5@fidonet'],
    ['node 02:05020/05.00 h', '2:5020/5@fidonet'],
    ['node 5:1/2 h', '5:1/2@othernet'],
    ['node 7:1/2 h', '7:1/2@fidonet'],
    ['node 2:5020/5@FIDO h', '2:5020/5@fidonet'],
    ['node 2:5020/5@Nope h', '2:5020/5@Nope'],
    ['node 2:5020/5@x-y_z.9 h', '2:5020/5@x-y_z.9'],
    ['node 2:5020/5@' . ('a' x 32), '2:5020/5@' . ('a' x 32)],
    ['node 2:5020/5@' . ('a' x 33), 'line 5: 2:5020/5@' . ('a' x 33) . ' is not an address'],
    ['node 2:5020/5@1x', 'line 5: 2:5020/5@1x is not an address'],
    ['node 5020/5@fidonet', 'line 5: 5020/5@fidonet is not an address'],
    ['node 5@fidonet', 'line 5: 5@fidonet is not an address'],
    ['node 2:5020/.1', 'line 5: 2:5020/.1 is not an address'],
    ['node 2:5020/5.', 'line 5: 2:5020/5. is not an address'],
    ['node +2:5020/5', 'line 5: +2:5020/5 is not an address'],
    ['node 2:5020/5 h|node 2:5020/5.0@Fido x|node 2:5020/5@NOPE h|node 2:5020/5@nope h',
        '2:5020/5@fidonet 2:5020/5@NOPE'],
    # numbers wrap at 2^32 into signed 32-bit ones; -1 is none
    ['node 2:4294972316/5 h', '2:5020/5@fidonet'],
    ['node 4294967298:5020/5.4294967297 h', '2:5020/5.1@fidonet'],
    ['node 2:5020/99999999999999999999 h', '2:5020/1661992959@fidonet'],
    ['node 2:5020/1' . ('0' x 299), '2:5020/0@fidonet'],
    ['node 2:5020/2147483648 h', '2:5020/-2147483648@fidonet'],
    ['node 2:4294967294/3.4294967294 h', '2:-2/3.-2@fidonet'],
    ['node 2:5020/4294967295 h', 'line 5: 2:5020/4294967295 is not an address'],
    ['node 2:5020/5.4294967295 h', 'line 5: 2:5020/5.4294967295 is not an address'],
    # the environment: %NAME% or %NAME and a blank; quoting and escapes
    ['node %QUELLNET_T_NODE% h', '2:5020/9@fidonet'],
    ['node 2:%QUELLNET_T_NET /5 h', '2:5020/5@fidonet'],
    ['node 2:5020/5%QUELLNET_T_NONE% h', '2:5020/5@fidonet'],
    ['node 2:5020/5 %QUELLNET_T_HOST% -md', '2:5020/5@fidonet'],
    ['node "2:5020"/5 h', '2:5020/5@fidonet'],
    ['node \x32\:5020\/5\056\62\@\146ido h', '2:5020/5.2@fidonet'],
    ['node 2:5020/5\x00zap h', '2:5020/5@fidonet'],
    ["node 2:5020/5 h\0\nnode 2:5020/6 h\0 -md", '2:5020/5@fidonet 2:5020/6@fidonet'],
    ["\0node 2:5020/5 h", ''],
    ['NODE 2:5020/5 h|nOdE 2:5020/6', '2:5020/5@fidonet 2:5020/6@fidonet'],
    # where binkd takes node lines
    ['defnode -nr *', ''],
);
for (@node_lines) {
    my ($lines, $read) = @{$_};
    is(reading(join '', map { "$_\n" } split /\|/, $lines), $read,
        'read: ' . $lines =~ s/([^ -~])/sprintf '\\x%02x', ord $1/ger);
}
my $early = write_file("$work/early.cfg", "domain fidonet /srv/outb 2\nnode 2:5020/5 h\n");
ok(!defined eval { Quellnet::Config::read_config($early) }, 'a node line before any address line');
is($@, "$early: line 2: no address line comes before this node line, as binkd requires\n",
    'a node line before any address line is refused');
write_file($early, "domain fidonet /srv/outb 2\ndefnode h\naddress 2:5020/1\n");
ok(!defined eval { Quellnet::Config::read_config($early) }, 'a defnode line before any address line');
is($@, "$early: line 2: no address line comes before this defnode line, as binkd requires\n",
    'a defnode line before any address line is refused');

# Lines are read in pieces of 1024 bytes, the newline included; each piece is a line.
my @pieces = ( # configuration after $head | nodes, or the error
    [sprintf("%-1024s%s\n", 'node 2:5020/5', 'node 2:5020/6 h'), '2:5020/5@fidonet 2:5020/6@fidonet'],
    [sprintf("%-1023s%s\n", 'node 2:5020/5', 'Q'), '2:5020/5@fidonet'],
    [sprintf("%-1024s%s\n", '#', 'node 2:5020/7 h'), '2:5020/7@fidonet'],
    [sprintf("%-2048s%s\n", '#', 'node 2:5020/8 h'), '2:5020/8@fidonet'],
    [sprintf("%-1024s\n%s\n", '#', 'node 2:5020/x'), 'line 7: 2:5020/x is not an address'],
    [sprintf("%-1023s\n%s\n", '#', 'node 2:5020/x'), 'line 6: 2:5020/x is not an address'],
    [sprintf("node 2:5020/5 h\0%1020s node 2:5020/8 h\n", ''), '2:5020/5@fidonet 2:5020/8@fidonet'],
    ["node 2:5020/5\r\nnode 2:5020/6 h\r\n", '2:5020/5@fidonet 2:5020/6@fidonet'],
    ['node 2:5020/5', '2:5020/5@fidonet'],
);
for (@pieces) {
    my ($text, $read) = @{$_};
    is(reading($text), $read, 'pieces: ' . length($text) . ' bytes, ' . $read);
}
my $zeros = write_file("$work/zeros.cfg", "\0" x 3_000_000);
is_deeply(Quellnet::Config::read_config($zeros)->{nodes}, [], 'a file of NULs reads as empty lines');

# Domain lines, as binkd -d lists them; the domains of addresses by them.
# domains LINES: the domain lines read, as binkd -d lists them, or the error.
sub domains {
    my ($lines) = @_;
    my $file = write_file("$work/domains.cfg", join '', map { "$_\n" } split /\|/, $lines);
    my $setup = eval { Quellnet::Config::read_config($file, {environment => sub { $ENV{$_[0]} }}) };
    return $@ =~ s/\A\Q$file\E: //r =~ s/\n\z//r unless defined $setup;
    return join ', ', map {
        defined $_->{alias_of} ? "$_->{name} alias-for $_->{alias_of}"
            : "$_->{name} $_->{outbound} $_->{zone}"
    } @{$setup->{domain_list}};
}
my $not_domain = 'line 1: a domain line is domain NAME OUTBOUND ZONE or domain NAME alias-for OTHER';
my @domain_lines = ( # domain lines | binkd -d's domains, or the error
    ['domain f outb 2', 'f ./outb 2'],
    ['domain f / 2', 'f ./ 2'],
    ['domain f "" 2', 'f ./ 2'],
    ['domain f //x 2', 'f /x 2'],
    ['domain f a//b// 2', 'f a/b 2'],
    ['domain f ./a/ 2', 'f ./a 2'],
    ['domain f "/srv/a b/" 2', 'f /srv/a b 2'],
    ['domain f /x 4294967297', 'f /x 1'],
    ['domain f /x 4611686018427387905', 'f /x 1'],
    ['domain f /x 007', 'f /x 7'],
    ['domain f /x "3 x"', 'f /x 3'],
    ['domain f /x " 3"', 'f /x 3'],
    ['domain f /x 2147483647', 'f /x 2147483647'],
    ['domain f /x 2 any', 'f /x 2'],
    ['domain F /x 2|domain fo ALIAS-FOR f|domain h alias-for FO',
        'F /x 2, fo alias-for F, h alias-for fo'],
    ['domain ' . ('a' x 33) . ' /x 2', ('a' x 32) . ' /x 2'],
    ['domain f /x 0', $not_domain],
    ['domain f /x 2147483648', $not_domain],
    ['domain f /x 4294967295', $not_domain],
    ['domain f /x 9223372036854775809', $not_domain],
    ['domain f /x 18446744073709551617', $not_domain],
    ['domain f /x +3', $not_domain],
    ['domain f /x 3x', $not_domain],
    ['domain f /x', $not_domain],
    ['domain f /x 2 3 4', $not_domain],
    ['domain f /x 2|domain g alias-for f x', $not_domain =~ s/line 1/line 2/r],
    ['domain f alias-for f', 'line 1: domain f is an alias for f, which no domain line before it'
        . ' defines'],
    ['domain f /x 2|domain F /y 3', 'line 2: domain F is defined twice'],
);
for (@domain_lines) {
    my ($lines, $read) = @{$_};
    is(domains($lines), $read, "domains: $lines");
}

# The domain of an address that names none, and of one that names an alias of an alias.
# nodes LINES: the nodes and our addresses read, or the error.
sub nodes {
    my ($lines) = @_;
    my $file = write_file("$work/nodes.cfg", join '', map { "$_\n" } split /\|/, $lines);
    my $setup = eval { Quellnet::Config::read_config($file, {environment => sub { $ENV{$_[0]} }}) };
    return $@ =~ s/\A\Q$file\E: //r =~ s/\n\z//r unless defined $setup;
    return join ' ', (map { Quellnet::Config::binkd_address($_) } @{$setup->{addresses}}), '-',
        map { Quellnet::Config::binkd_address($_) } @{$setup->{nodes}};
}
my @domains_of = ( # lines | our addresses - the nodes, or the error
    ['domain g /x 2|domain e /y 3|address 3:1/1@g|node 3:1/2|node 4:1/2',
        '3:1/1@g - 3:1/2@e 4:1/2@g'],
    ['domain g /x 2|address 3:1/1@nope 4:1/1|node 5:1/2|node 3:1/3',
        '3:1/1@nope 4:1/1@nope - 5:1/2@nope 3:1/3@nope'],
    ['domain g /x 2|address 3:1/1@nope 4:1/1@x|node 4:1/2|node 5:1/2',
        '3:1/1@nope 4:1/1@x - 4:1/2@x 5:1/2@nope'],
    ['domain g /x 2|address 2:1/1@nope|node 2:1/2|node 3:1/2', '2:1/1@nope - 2:1/2@g 3:1/2@nope'],
    ['domain g /x 2|address 3:1/1@nope|domain e /y 3|node 3:1/2', '3:1/1@nope - 3:1/2@e'],
    ['domain g /x 2|domain f alias-for g|domain h alias-for f|address 2:1/1@h|node 2:1/2@h'
        . '|node 3:1/3@F', '2:1/1@f - 2:1/2@f 3:1/3@g'],
    ['domain g /x 2|domain f alias-for g|address 4:1/1@F 5:1/1@Nope 6:1/1|node 7:1/2',
        '4:1/1@g 5:1/1@Nope 6:1/1@g - 7:1/2@g'],
    ['domain g /x 2|address 2:1/1|address 2:1/1@G 2:1/1.0', '2:1/1@g -'],
    ['domain g /x 2|address 2:5020/1.3|node .11|node 5', '2:5020/1.3@g - 2:5020/1.11@g 2:5020/5@g'],
    ['domain g /x 2|address 5020/1', 'line 2: 5020/1 lacks a zone or net, which an address line'
        . ' must give'],
    ['domain g /x 2|address .1', 'line 2: .1 lacks a zone or net, which an address line must give'],
    ['domain g /x 2|address', 'line 2: an address line must name at least one address'],
    ['address 2:1/1', 'line 1: no domain line comes before this address line, as binkd requires'],
);
for (@domains_of) {
    my ($lines, $read) = @{$_};
    is(nodes($lines), $read, "domains of: $lines");
}
is(Quellnet::Config::read_config(write_file("$work/def.cfg", $head . "defnode -nr *\n"))->{defnode}, 1,
    'defnode is read');
is(Quellnet::Config::read_config(write_file("$work/nodef.cfg", $head))->{defnode}, 0, 'no defnode');

# Includes: a directory reads as an empty file; at most 8 nested; one file named.
mkdir "$work/dir" or die;
# chain DEPTH: the include line of files that nest DEPTH deep, a node line at the bottom.
sub chain {
    my ($depth) = @_;
    mkdir "$work/inc$depth" or die;
    for my $level (1 .. $depth) {
        write_file("$work/inc$depth/$level.cfg", $level < $depth
            ? "include $work/inc$depth/@{[$level + 1]}.cfg\n" : "node 2:5020/$depth h\n");
    }
    return "include $work/inc$depth/1.cfg";
}
my @includes = ( # lines after $head | nodes, or the error
    ["include $work/dir|node 2:5020/5", '2:5020/5@fidonet'],
    ["include $work/dir/|node 2:5020/5", '2:5020/5@fidonet'],
    [chain(8), '2:5020/8@fidonet'],
    [chain(9), "$work/inc9/8.cfg: line 1: too many nested include commands: binkd follows 8"
        . ' include lines one inside another'],
    ["include $work/dir $work/dir", 'line 5: include names more than one file'],
    ['include', 'line 5: include names no file'],
    ["include $work/missing.cfg", "line 5: an include can't be read: $work/missing.cfg"],
);
for (@includes) {
    my ($lines, $read) = @{$_};
    my $text = join '', map { "$_\n" } split /\|/, $lines;
    is(reading($text) =~ s/\A\Q$work\E\/case\.cfg: //r, $read, "includes: $lines");
}
my $directory_config = eval { Quellnet::Config::read_config("$work/dir") };
is_deeply($directory_config && $directory_config->{nodes}, [], 'a directory as the configuration');

# ---- root reads only a configuration that no other user chose ----


# The walk to a file: a directory or the file swapped for a link, or for another, after its lstat
# and before its use is refused, at each component; the current directory is kept.
my $walk = "$work/walk";
mkdir $_ or die "$_: $!" for $walk, "$walk/a", "$walk/a/b", "$work/elsewhere", "$work/elsewhere/b";
write_file("$walk/a/b/c.cfg", "node 2:5020/5\n");
write_file("$work/elsewhere/c.cfg", "node 2:5020/666\n");
write_file("$work/elsewhere/b/c.cfg", "node 2:5020/666\n");
my $target = "$walk/a/b/c.cfg";
# walked FILE, SWAP-AT, HOW: what holds_walk_open gives (the first line read, or the error) when
# the path SWAP-AT is changed by HOW (a sub given the path) as the walk reaches it; the change
# is undone after.
sub walked {
    my ($file, $swap_at, $how) = @_;
    my $start = getcwd();
    my $swapped = 0;
    my ($in) = eval {
        Quellnet::Config::walk_open($file, sub {
            my ($at) = @_;
            return unless defined $swap_at && $at eq $swap_at && !$swapped++;
            rename $at, "$at.real" or die "rename $at: $!";
            $how->($at);
        });
    };
    my $got = defined $in ? scalar <$in> : $@;
    if ($swapped) {
        unlink $swap_at or rmdir $swap_at;
        rename "$swap_at.real", $swap_at or die "rename back $swap_at: $!";
    }
    is(getcwd(), $start, "the walk keeps the current directory: $file, swapped at "
        . ($swap_at // 'none'));
    return $got;
}
my $to_elsewhere = sub { my ($at) = @_; symlink "$work/elsewhere" . ($at =~ m{/a\z} ? '' : '/b'), $at or die };
my @walks = ( # file | swapped at | how | the first line read, or the error
    [$target, undef, undef, "node 2:5020/5\n"],
    ["$walk/./a/../a/b//c.cfg", undef, undef, "node 2:5020/5\n"],
    [$target, "$walk/a", $to_elsewhere,
        "$target is refused: the directory $walk/a changed while it was entered\n"],
    [$target, "$walk/a/b", $to_elsewhere,
        "$target is refused: the directory $walk/a/b changed while it was entered\n"],
    [$target, $target, sub { symlink "$work/elsewhere/c.cfg", $_[0] or die },
        "cannot read $target: Too many levels of symbolic links\n"],
    [$target, $target, sub { write_file($_[0], "node 2:5020/666\n") },
        "$target is refused: it changed while it was opened\n"],
    [$target, "$walk/a/b", sub { mkdir $_[0] or die },
        "$target is refused: the directory $walk/a/b changed while it was entered\n"],
    ["$walk/a/nothing/c.cfg", undef, undef, "cannot read $walk/a/nothing/c.cfg: No such file or directory\n"],
    ["$target/x", undef, undef, "cannot read $target/x: Not a directory\n"],
);
for (@walks) {
    my ($file, $at, $how, $want) = @{$_};
    is(walked($file, $at, $how), $want, "walk to $file, swapped at " . ($at // 'none'));
}
my $relative_start = getcwd();
chdir $walk or die;
is(walked('a/b/c.cfg', "$walk/a", $to_elsewhere),
    "a/b/c.cfg is refused: the directory $walk/a changed while it was entered\n",
    'a relative walk, swapped');
is(walked('a/b/c.cfg'), "node 2:5020/5\n", 'a relative walk');
chdir $relative_start or die;

# A link is followed only where its directory passed the safety rule.
symlink "$walk/a", "$walk/linked" or die;
is(walked("$walk/linked/b/c.cfg"), "node 2:5020/5\n", 'a link in a safe directory is followed');
symlink 'b/c.cfg', "$walk/a/relative.cfg" or die;
is(walked("$walk/a/relative.cfg"), "node 2:5020/5\n", 'a relative link is followed');
mkdir "$work/open" or die;
chmod oct 777, "$work/open" or die;
symlink "$walk/a", "$work/open/link" or die;
is(walked("$work/open/link/b/c.cfg"), "$work/open/link/b/c.cfg is refused: the symbolic link"
    . " $work/open/link lies in a directory that others can change\n",
    'a link in a directory that others can write is not followed');
symlink "$walk/loop", "$walk/loop" or die;
is(walked("$walk/loop"), "cannot read $walk/loop: too many symbolic links on the path\n",
    'a loop of links ends');

SKIP: {
    skip 'the checks of the files root reads apply to root only', 9 if $> != 0 && $< != 0;
    # Files whose reader chose their content: pseudo files, and a file that reads more than its
    # size. A missing and a hidden include say the same.
    for my $pseudo ('/proc/self/environ', '/proc/self/cmdline', '/proc/self/root/proc/self/environ') {
        ok(!defined eval { Quellnet::Config::open_config($pseudo) }, "$pseudo is refused");
        like($@, qr/\A\Q$pseudo\E is refused: it lies on a proc file system/, "$pseudo: why");
    }
    my $grown = write_file("$work/grown.cfg", "node 2:5020/5\n");
    open my $in, '<', $grown or die;
    my $reader = {label => $grown, handle => $in, buffer => '', ended => 0, size => 4, read => 0};
    ok(!defined eval { Quellnet::Config::piece($reader) }, 'a file that reads more than its size is refused');
    is($@, "$grown is refused: it reads more than its size\n", 'the file that read more is named');
    close $in;
    mkdir "$work/hidden" or die;
    my $hidden = write_file("$work/hidden/binkd.cfg", "$head" . "include /nowhere/TOPSECRET-7f3a\n");
    chmod oct 600, $hidden or die;
    ok(!defined eval { Quellnet::Config::read_config($hidden) }, 'a hidden include that is missing');
    is($@, "$hidden: line 5: an include can't be read\n", 'a hidden include is not named');
}

# %NAME% as root takes binkd's environment, never the command's.
{
    local $ENV{QUELLNET_T_SPOOL} = '/root-only';
    my $file = write_file("$work/env.cfg", "domain fidonet %QUELLNET_T_SPOOL%/outb 2\n");
    my @environments = ( # binkd's environments | the outbound read, or the error
        [[{QUELLNET_T_SPOOL => '/var/spool/ftn'}], '/var/spool/ftn/outb'],
        [[{QUELLNET_T_SPOOL => '/a'}, {QUELLNET_T_SPOOL => '/a'}], '/a/outb'],
        [[{}], '/outb'],
        [[], "$file: line 1: a %NAME% in it takes the environment of binkd, and no running binkd"
            . " shows root its environment\n"],
        [[{QUELLNET_T_SPOOL => '/a'}, {}], "$file: line 1: a %NAME% in it has different values in"
            . " binkd's processes\n"],
    );
    for (@environments) {
        my ($found, $want) = @{$_};
        my $setup = eval { Quellnet::Config::read_config($file, {root => 1, binkd_environments => $found}) };
        is(defined $setup ? $setup->{domain_list}[0]{outbound} : $@, $want,
            'as root, with binkd environments ' . join ' ', map { join ',', %{$_} } @{$found});
    }
    my $own = Quellnet::Config::read_config($file, {root => 0});
    is($own->{domain_list}[0]{outbound}, '/root-only/outb', 'without root, the caller\'s own');
}

# Reading is linear in the domain lines: an alias of an alias, a zone's first domain and a
# domain defined twice by the index, as by the list before.
my $chain = Quellnet::Config::read_config(write_file("$work/chain.cfg", join '', "domain z0 /o 2\n",
    map({ "domain z$_ alias-for z" . ($_ - 1) . "\n" } 1 .. 2000),
    "domain other /p 3\ndomain third /q 3\naddress 3:1/1\nnode 2:1/2\@z2000\nnode 3:1/3\n"),
    {environment => sub { }});
is(join(' ', map { Quellnet::Config::binkd_address($_) } @{$chain->{nodes}}), '2:1/2@z1999 3:1/3@other',
    'aliases and zones by the index');
is(Quellnet::Config::domain_named($chain, 'Z2000')->{outbound}, '/o', 'an alias chain leads to its end');
my $long = 'x' x 40;
ok(defined eval { Quellnet::Config::read_config(write_file("$work/long.cfg",
    "domain $long /a 2\ndomain $long /b 3\n")) }, 'a name longer than 32 is never defined twice');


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
is_deeply([Quellnet::Config::nodes_named($two, '2:5020/77')], [], 'no defnode: no node line, no node');

# As root: only a file that no other user could have chosen is read, as its owner.
SKIP: {
    skip 'only root opens a configuration by its owner', 18 if $> != 0;
    chmod oct 755, $work or die; # the children as uid 65534 come in
    my $nobody = 65534;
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
    mkdir "$work/open-to-all" or die;
    chmod oct 777, "$work/open-to-all" or die;
    write_file("$work/open-to-all/binkd.cfg", '');
    symlink "$work/open-to-all/binkd.cfg", "$conf/linked.cfg" or die;
    is(child(sub { Quellnet::Config::open_config("$conf/linked.cfg") }),
        "died: $conf/linked.cfg is refused: its directory $work/open-to-all is writable by others"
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
}

done_testing();
1;
