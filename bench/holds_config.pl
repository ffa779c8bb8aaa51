#!/usr/bin/perl
# The large configurations of bench/holds_config.sh:
#   chain DIR  writes DIR/1.inc to DIR/20000.inc, each including the next, the last a node line
#   nodes      prints 100,000 node lines with options
#   domains    prints a configuration of 40,000 domains, each with a node
use strict;
use warnings;

my %kinds = (chain => \&chain, nodes => \&nodes, domains => \&domains);
my ($kind, @arguments) = @ARGV;
die "usage: holds_config.pl chain DIR | nodes | domains\n" unless defined $kind && $kinds{$kind};
$kinds{$kind}->(@arguments);

sub chain {
    my ($dir) = @_;
    for my $i (1 .. 20_000) {
        open my $out, '>', "$dir/$i.inc" or die "$dir/$i.inc: $!\n";
        print {$out} $i < 20_000 ? "include $dir/" . ($i + 1) . ".inc\n" : "node 2:5020/3 -\n";
        close $out or die "$dir/$i.inc: $!\n";
    }
    return;
}

sub nodes {
    for my $i (1 .. 100_000) {
        printf "node -md %d:%d/%d.%d\@fidonet -pipe \"nc *H *I\" host%d.example:24554 pw%d i\n",
            1 + $i % 6, $i % 30000, $i % 997, $i % 3, $i, $i;
    }
    return;
}

sub domains {
    print "domain fidonet /nonexistent/outb 2\naddress 2:5020/1\@fidonet\n";
    printf "domain d%d /nonexistent/o%d %d\nnode %d:1/%d\@d%d -\n", $_, $_, $_ + 3, $_ + 3, $_, $_
        for 1 .. 40_000;
    return;
}
