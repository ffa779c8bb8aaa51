#!/usr/bin/perl
# 300 generated addresses (the same each run) and the hook's flag path for each, every second one
# in a flag directory that names the extension: one line ADDRESS|DIRECTORY|PATH each. The names
# come from the hook's own Quellnet::Name, in lib next to the hook file.
# Usage: perl binkd_names.pl HOOK-FILE DIRECTORY
use strict;
use warnings;
use File::Basename qw(dirname);

my ($hook, $directory) = @ARGV;
{
    local @INC = (dirname($hook) . '/lib');
    require Quellnet::Name;
}
srand 7;
for my $n (1 .. 300) {
    my $address = int(rand 7) + 1 . ':' . int(rand 30_000) . '/' . int(rand 9999) . '.'
        . (qw(0 00 05 1 10 123 0 7))[rand 8];
    my $dir = $directory . ($n % 2 ? '' : '/.HLD');
    print "$address|$dir|", Quellnet::Name::flag_path($dir, $address), "\n";
}
