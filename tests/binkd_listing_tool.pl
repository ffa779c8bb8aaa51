#!/usr/bin/perl
# Stands in for the tool: lists the descriptors it was started with (not the one its listing
# opens) and its parent's into the file named after it, and reports as the tool does.
use strict;
use warnings;

sub listed {
    my ($directory) = @_;
    opendir my $fds, $directory or return "none: $!";
    my $listing = fileno $fds;
    my @open = sort { $a <=> $b } grep { /\A\d+\z/ && $_ != $listing } readdir $fds;
    closedir $fds;
    return "@open";
}
my $own = listed('/proc/self/fd');
my $parent = listed('/proc/' . getppid() . '/fd');
open my $out, '>>', "$0.out" or die "$0.out: $!\n";
print {$out} "own $own; parent $parent\n";
close $out or die "$0.out: $!\n";
print "QUELLNET: listed for $ARGV[0]\n";
