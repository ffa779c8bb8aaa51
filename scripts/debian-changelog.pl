#!/usr/bin/perl
# Writes the Debian changelog of the package: the newest release of CHANGELOG.md, its version,
# date and items, so the history is kept once.
# Usage: debian-changelog.pl CHANGELOG.md VERSION MAINTAINER
# Fails when the newest entry is not VERSION: a release without its changelog entry.

=head1 NAME

debian-changelog.pl - the Debian changelog of the package, from CHANGELOG.md's newest entry

=head1 SYNOPSIS

    perl scripts/debian-changelog.pl CHANGELOG.md VERSION MAINTAINER | gzip -9n >changelog.gz

=cut

use strict;
use warnings;
use POSIX qw(strftime);
use Text::Wrap qw(wrap $columns);
use Time::Local qw(timegm);

my ($file, $version, $maintainer) = @ARGV;
die "usage: debian-changelog.pl CHANGELOG.md VERSION MAINTAINER\n" unless defined $maintainer;
open my $in, '<', $file or die "$file: $!\n";
my @lines = <$in>;
close $in;

my ($release, $time, $section, @items);
my $in_item = 0;
for my $line (@lines) {
    chomp $line;
    if ($line =~ /^## \[([^\]]+)\] - (\d{4})-(\d\d)-(\d\d)$/) {
        last if defined $release; # the entry before it ends here
        ($release, $time) = ($1, timegm(0, 0, 0, $4, $3 - 1, $2));
    } elsif (!defined $release) {
        next;
    } elsif ($line =~ /^### (.+)$/) {
        ($section, $in_item) = ($1, 0);
    } elsif ($line =~ /^- (.+)$/) {
        push @items, (defined $section ? "$section: " : '') . $1;
        $in_item = 1;
    } elsif ($line =~ /^\s+(\S.*)$/ && $in_item) {
        $items[-1] .= " $1"; # an item's continuation line
    } else {
        $in_item = 0;
    }
}
die "$file: the newest entry is not $version\n" unless defined $release && $release eq $version;

$columns = 80;
print "quellnet ($version) unstable; urgency=medium\n\n";
for my $item (@items) {
    $item =~ s/`//g;
    print wrap('  * ', '    ', $item), "\n";
}
print "\n -- $maintainer  ", strftime('%a, %d %b %Y %H:%M:%S +0000', gmtime $time), "\n";
