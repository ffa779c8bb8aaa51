# quellnet-holds reads binkd's configuration as binkd 1.1a-115 does: each case as binkd -d read it.
package main;

use strict;
use warnings;
use File::Temp qw(tempdir);
use FindBin ();
use Test::More;

my $command = "$FindBin::Bin/../contrib/binkd/quellnet-holds";
require $command;

my $work = tempdir(CLEANUP => 1);

# write_file PATH, TEXT
sub write_file {
    my ($path, $text) = @_;
    open my $out, '>', $path or die "$path: $!";
    print {$out} $text;
    close $out or die "$path: $!";
    return $path;
}

my $head = "domain fidonet /srv/outb 2\ndomain fido alias-for fidonet\n"
    . "domain othernet /srv/other 5\naddress 2:5020/1\@fidonet\n";

# reading TEXT: the nodes binkd's way, or the error, of a configuration of $head and TEXT.
sub reading {
    my ($text) = @_;
    my $file = write_file("$work/case.cfg", $head . $text);
    my $setup = eval { holds_read_config($file) };
    return $@ =~ s/\A\Q$file\E: //r =~ s/\n\z//r unless defined $setup;
    return join ' ', map { holds_binkd_address($_) } @{$setup->{nodes}};
}

my @node_lines = ( # line after $head | the nodes read, or the error
    ['node 2:5020/5\x00zap h', '2:5020/5@fidonet'],
    ["node 2:5020/5 h\0\nnode 2:5020/6 h\0 -md", '2:5020/5@fidonet 2:5020/6@fidonet'],
    ["\0node 2:5020/5 h", ''],
    ['NODE 2:5020/5 h|nOdE 2:5020/6', '2:5020/5@fidonet 2:5020/6@fidonet'],
);
for (@node_lines) {
    my ($lines, $read) = @{$_};
    is(reading(join '', map { "$_\n" } split /\|/, $lines), $read,
        'read: ' . $lines =~ s/([^ -~])/sprintf '\\x%02x', ord $1/ger);
}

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
is_deeply(holds_read_config($zeros)->{nodes}, [], 'a file of NULs reads as empty lines');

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
    ["include $work/missing.cfg", "cannot read $work/missing.cfg: No such file or directory"],
);
for (@includes) {
    my ($lines, $read) = @{$_};
    my $text = join '', map { "$_\n" } split /\|/, $lines;
    is(reading($text) =~ s/\A\Q$work\E\/case\.cfg: //r, $read, "includes: $lines");
}
my $directory_config = eval { holds_read_config("$work/dir") };
is_deeply($directory_config && $directory_config->{nodes}, [], 'a directory as the configuration');

done_testing();
1;
