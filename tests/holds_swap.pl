#!/usr/bin/perl
# Exchanges 139c0002.pnt and swap in the outbound given until stopped; a hold file is kept in
# whichever is the real directory. Prints how many exchanges it made.
use strict;
use warnings;
require 'syscall.ph'; ## no critic (RequireBarewordIncludes) # a .ph file has no module name
my ($outbound, $until) = @ARGV;
chdir $outbound or die "$outbound: $!\n";
my $swaps = 0;
local $SIG{TERM} = sub { print "$swaps\n"; exit 0 };
my ($point, $link) = ('139c0002.pnt', 'swap'); # syscall takes variables, not constants
while (1) {
    syscall(&SYS_renameat2, -100, $point, -100, $link, 2) == 0 # AT_FDCWD, RENAME_EXCHANGE
        or die "renameat2: $!\n";
    my $real = ++$swaps % 2 ? 'swap' : '139c0002.pnt';
    next if -e "$real/00000001.hld";
    open my $out, '>', "$real/00000001.hld" or die "$!\n";
    print {$out} $until;
    close $out or die "$!\n";
}
