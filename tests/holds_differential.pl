#!/usr/bin/perl
# quellnet-holds' reading of binkd's configuration against binkd's own, on generated ones.
package main;

use strict;
use warnings;
use Cwd qw(getcwd);
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/../binkd/t/lib";
use Quellnet::Test qw(write_file);

=head1 NAME

holds_differential.pl - quellnet-holds reads each generated binkd configuration as binkd does

=head1 SYNOPSIS

perl tests/holds_differential.pl [CONFIGURATIONS [SEED]]

=head1 DESCRIPTION

Generates binkd configurations (seeded, 400 by default) with every form of a node's address,
domain suffixes and aliases in any case, the node line's options before, between and after its
fields, includes (relative, of a directory, nested up to binkd's limit and past it), quoting,
escapes and environment variables, lines longer than binkd's pieces, numbers that wrap, and
faults in what quellnet-holds reads. binkd is the oracle: C<binkd -d> dumps the domains, our
addresses and the nodes (cut at 20 characters), and binkd's C<%node>, seen by a hooks file that
binkd loads, gives each node's full address. For each configuration that binkd accepts,
C<Quellnet::Config::read_config> must give the same; each that binkd refuses it must refuse too. Prints the
counts; exits 1 on a difference, 125 without binkd (1 under CI=true).

=cut

my $holds = "$FindBin::Bin/../binkd/quellnet-holds";
my $configurations = @ARGV ? $ARGV[0] : 400;
my $seed = @ARGV > 1 ? $ARGV[1] : 22;
my $wrap = 4294967296;

# ---- the oracle ----

# Whether binkd is here, by the path.
sub binkd_found {
    return grep { -x "$_/binkd" } split /:/, $ENV{PATH} || '';
}

# binkd's reading of the configuration in the current directory: undef when it refuses it, else
# a hash of its domains (dump lines), addresses, nodes as the dump cuts them, nodes in full,
# and whether defnode is set.
sub binkd_reading {
    my ($file, $keys_hook) = @_;
    my $dump = qx{binkd -d $file 2>&1};
    if ($? != 0) {
        our $binkd_said = join ' / ', map { s/\A.*?\[\d+\] //r } grep { /\S/ } split /\n/, $dump;
        return;
    }
    my (%sections, $section);
    for my $line (split /\n/, $dump) {
        if ($line =~ /\A(\S+)\s+(.*)\z/ || $line =~ /\A(\S+)\z/) {
            $section = $1;
            $sections{defnode} = $2 if $section eq 'defnode';
        } elsif (defined $section && $line =~ /\A    (.*)\z/) {
            push @{$sections{$section}}, $1;
        }
    }
    my $defnode = defined $sections{defnode} && $sections{defnode} =~ /0:0\/0\@defnode/ ? 1 : 0;
    my @cut = map { my $cut = substr $_, 0, 20; $cut =~ s/ +\z//; $cut } @{$sections{node} || []};
    @cut = grep { $_ ne '0:0/0@defnode' } @cut if $defnode;
    open my $with_hook, '>', "$file.hook" or die "$file.hook: $!";
    print {$with_hook} read_text($file), "perl-hooks $keys_hook\n";
    close $with_hook or die "$file.hook: $!";
    local $ENV{KEYS_OUT} = "$file.keys";
    system "binkd -p $file.hook >/dev/null 2>&1";
    my @full = grep { !$defnode || $_ ne '0:0/0@defnode' } split /\n/, read_text("$file.keys");
    return {domains => $sections{domain} || [], addresses => $sections{address} || [],
        cut => [sort @cut], full => [sort @full], defnode => $defnode};
}

# quellnet-holds' reading of the same, in the same terms; undef when it refuses it.
sub holds_reading {
    my ($file) = @_;
    # binkd -d runs in this environment, so %NAME% takes its values from here, root or not.
    my $setup = eval { Quellnet::Config::read_config($file, {environment => sub { $ENV{$_[0]} }}) };
    return unless defined $setup;
    my @nodes = map { Quellnet::Config::binkd_address($_) } @{$setup->{nodes}};
    return {
        domains => [map {
            defined $_->{alias_of} ? "$_->{name} alias-for $_->{alias_of}"
                : "$_->{name} $_->{outbound} $_->{zone}"
        } @{$setup->{domain_list}}],
        addresses => [map { Quellnet::Config::binkd_address($_) } @{$setup->{addresses}}],
        cut => [sort map { substr $_, 0, 20 } @nodes], full => [sort @nodes],
        defnode => $setup->{defnode} ? 1 : 0};
}

sub read_text {
    my ($file) = @_;
    open my $in, '<', $file or return '';
    local $/ = undef;
    my $text = <$in>;
    close $in;
    return $text;
}

# ---- the generator ----

sub pick {
    my (@choices) = @_;
    return $choices[int rand @choices];
}

sub chance {
    my ($p) = @_;
    return rand() < $p;
}

# Random case of a word.
sub any_case {
    my ($word) = @_;
    return join '', map { chance(0.3) ? uc : lc } split //, $word;
}

# A number as a configuration may write it: plain, with leading zeros, or wrapping at 2^32.
sub spell_number {
    my ($value) = @_;
    my $form = rand;
    return "00$value" if $form < 0.1;
    return $value + $wrap * (1 + int rand 3) if $form < 0.2;
    return '1' . ('0' x 40) . sprintf('%010d', $value) if $form < 0.23; # 10^50 wraps to 0
    return $value;
}

# The text of a word in binkd's syntax, spelled so that binkd's reading gives it back: as it is,
# quoted (in part), with escapes, cut by a NUL it spells.
sub spell {
    my ($word) = @_;
    my $form = rand;
    return qq{"$word"} if $form < 0.1;
    if ($form < 0.15 && length $word > 2) {
        my $cut = 1 + int rand(length($word) - 1);
        return substr($word, 0, $cut) . '"' . substr($word, $cut) . '"';
    }
    return $word if $form < 0.55 || $word =~ /%/;
    return $word . pick('\\x00', '\\0') . 'zap' if $form < 0.6; # a NUL ends the word
    my @characters = split //, $word;
    my $text = '';
    for my $i (0 .. $#characters) {
        my ($c, $next) = ($characters[$i], $i < $#characters ? $characters[$i + 1] : '');
        my $how = rand;
        if ($how < 0.08 && $next !~ /[0-9A-Fa-f]/) {
            $text .= sprintf '\\x%02x', ord $c;
        } elsif ($how < 0.16 && $next !~ /[0-9]/) {
            $text .= sprintf '\\%03o', ord $c;
        } elsif ($how < 0.22 && $c =~ /[^0-9a-z]/i) {
            $text .= "\\$c";
        } else {
            $text .= $c;
        }
    }
    return $text;
}

my %environment = (QD_NET => '5020', QD_ADDRESS => '2:5020/77', QD_HOST => 'a b', QD_EMPTY => '');

# A node's address in one of the forms binkd completes, with the numbers it was made of.
sub node_address {
    my ($domains) = @_;
    my ($zone, $net, $node, $point) = (pick(1, 2, 2, 3, 5, 7, 9), pick(5020, 1, 463, 0),
        int rand 60, chance(0.3) ? int rand 20 : undef);
    $node = pick(2147483647, 4294967294, 2147483648) if chance(0.03); # negative in binkd
    my $tail = defined $point ? '.' . spell_number($point) : '';
    my $form = rand;
    return '.' . spell_number(1 + int rand 9) if $form < 0.08;
    return spell_number($node) . $tail if $form < 0.2;
    return spell_number($net) . '/' . spell_number($node) . $tail if $form < 0.32;
    return '%QD_ADDRESS%' . $tail if $form < 0.35;
    return "2:%QD_NET /" . spell_number($node) . $tail if $form < 0.38;
    my $text = spell_number($zone) . ':' . spell_number($net) . '/' . spell_number($node) . $tail;
    return $text if chance(0.4);
    return "$text\@" . any_case(pick(@{$domains}, 'Elsewhere', 'x-y.z'));
}

my @flag_options = qw(-nr -nd -md -nomd -hc -nohc -ip -sip -noproxy -crypt -4 -6 -46 -64);

# The words of a node line after the keyword: the address, some of its fields, options anywhere.
sub node_words {
    my ($address) = @_;
    my @optional = (pick('127.0.0.1:24554', 'h', '*', '-', 'a.example;b.example:1', '%QD_HOST%'),
        pick('-', 'secret', 'in,pkt,out'), pick(qw(i c d - h I)), '-', '-');
    my @fields = map { [$_] } spell($address), @optional[0 .. int(rand 6) - 1];
    for (1 .. int rand 4) {
        my $option = chance(0.2) ? [any_case('-bw'), pick('10k', '5k/1M', '-', '20')]
            : chance(0.15) ? [any_case('-pipe'), pick('"nc *H *I"', 'cat', '"ssh x nc *H *I"')]
            : [any_case(pick(@flag_options))];
        splice @fields, int rand(@fields + 1), 0, $option;
    }
    push @fields, ['-bw', '50%'] if chance(0.05); # binkd reads "%" and the end as an empty %NAME
    return map { @{$_} } @fields;
}

# The line that makes one fault in what quellnet-holds reads, and where it goes: before the
# domains, before the first address line, or among the nodes.
sub fault_line {
    my ($domains) = @_;
    my $fault = int rand 13;
    return (nodes => 'node 2:5020/4294967295 h') if $fault == 0;
    return (nodes => 'node ' . pick('2:5020', '5020/5@fidonet', '2:5020/5.1.1', '2:5020/.1',
        '2:5020/5@' . ('a' x 33), '2:5020/5@9x', '+2:5020/5')) if $fault == 1;
    return (nodes => 'domain bad /tmp ' . pick('0', '2147483648', '2x', '-1', '+2',
        '9223372036854775809')) if $fault == 2;
    return (nodes => 'domain ' . uc($domains->[0]) . ' /tmp 2') if $fault == 3;
    return (nodes => 'domain al2 alias-for nowhere') if $fault == 4;
    return (before_address => 'node 2:5020/9 h') if $fault == 5;
    return (chain => 9) if $fault == 6;
    return (nodes => 'include missing.inc') if $fault == 7;
    return (address => 'address ' . pick('5020/1', '1', '.1', '2:5020/1 7')) if $fault == 8;
    return (nodes => 'include inc/one.cfg inc/two.cfg') if $fault == 9;
    return (before_domains => 'address 2:5020/1') if $fault == 10;
    return (nodes => 'node -bw 50% 2:5020/5 h -') if $fault == 11; # binkd reads "50% " as %NAME
    return (before_address => 'defnode h');
}

# Writes one configuration, main.cfg and the files it includes, into the current directory.
sub write_configuration {
    my ($index) = @_;
    my @domains = ('fidonet', pick('fn', 'OtherNet', 'agora', 'x.y', 'd-1', 'd_2', 'Z9'));
    push @domains, 'a' x 33 if chance(0.1); # binkd cuts the name at 32
    my %fault = chance(0.2) ? fault_line(\@domains) : ();
    my @lines = ('sysname test', 'sysop tester', 'location here', 'nodeinfo 1,TCP',
        'inbound in', 'temp-inbound in');
    push @lines, $fault{before_domains} if $fault{before_domains};
    my @zones = (2, pick(1, 3, 5, 2));
    for my $i (0 .. $#domains) {
        my $outbound = pick("$index/outb$i", "outb$i", qq{"out b$i/"}, "//tmp/outb$i", "./o$i/",
            "a//b$i//");
        my $zone = $zones[$i] || 1 + int rand 9;
        $zone = chance(0.1) ? "00$zone" : chance(0.2) ? $zone + ($wrap << int rand 30) : $zone;
        $zone = "$zone x" if chance(0.05);
        push @lines, any_case('domain') . " $domains[$i] $outbound $zone";
    }
    my @aliases;
    for my $alias (grep { chance(0.5) } 'fido', 'al', 'Alias.2') {
        push @lines, "domain $alias " . any_case('alias-for') . ' '
            . any_case(pick(@domains[0, 1], @aliases));
        push @aliases, $alias;
    }
    my @names = (@domains[0, 1], @aliases);
    push @lines, $fault{before_address} if $fault{before_address};
    my @ours = map {
        my $text = spell_number(pick(2, 3, 2, 7)) . ':' . spell_number(pick(5020, 1))
            . '/' . spell_number(1 + int rand 9) . (chance(0.2) ? '.' . (1 + int rand 3) : '');
        chance(0.5) ? $text : "$text\@" . any_case(pick(@names, 'Nowhere'));
    } 1 .. 1 + int rand 3;
    push @lines, any_case('address') . " @ours" . pick('', '', "\0 2:9/9", ' #2:9/8', "\t# 2:9/7");
    push @lines, $fault{address} if $fault{address};
    push @lines, any_case('defnode') . ' -nr *' if chance(0.3);
    my @nodes = map { any_case('node') . ' ' . join ' ', node_words(node_address(\@names)) }
        1 .. 3 + int rand 12;
    push @nodes, $fault{nodes} if $fault{nodes};
    write_includes(\@nodes, $fault{chain});
    push @lines, long_lines(splice @nodes, 0, 2) if chance(0.3);
    for my $node (@nodes) {
        push @lines, $node;
        push @lines, '# a comment ' . spell('node 2:5020/1') if chance(0.1);
        push @lines, "\0node 2:5020/99 h" if chance(0.05); # binkd's line ends at a NUL
    }
    push @lines, 'domain late /tmp/late 8' if chance(0.1);
    my $end = chance(0.1) ? "\r\n" : "\n";
    write_file('main.cfg', join('', map { "$_$end" } @lines));
    return;
}

# Two node lines as one line longer than binkd's piece of 1024 bytes, which binkd reads as two:
# the second begins a piece.
sub long_lines {
    my (@nodes) = @_;
    return @nodes if @nodes < 2;
    my $first = shift @nodes;
    return ($first . (' ' x (1024 - length $first)) . $nodes[0]) if chance(0.5);
    my $comment = '# ' . ('-' x 1022) . $first;
    return ($comment, $nodes[0]);
}

# Moves some node lines into included files: a chain nested $depth deep (random, up to binkd's
# 8), named relative to the current directory or not, and the include of a directory.
sub write_includes {
    my ($nodes, $depth) = @_;
    mkdir 'inc' or die "inc: $!";
    mkdir 'dir' or die "dir: $!";
    $depth = int rand 9 unless defined $depth;
    my $directory = getcwd();
    for my $level (reverse 1 .. $depth) {
        my @here = splice @{$nodes}, 0, int rand 3;
        unshift @here, 'include ' . pick('inc', 'dir', 'dir/', "$directory/dir") if chance(0.2);
        my $next = $level + 1;
        push @here, 'include ' . pick("inc/$next.cfg", "$directory/inc/$next.cfg")
            if $level < $depth;
        write_file("inc/$level.cfg", join '', map { "$_\n" } @here);
    }
    unshift @{$nodes}, 'include ' . spell('inc/1.cfg') if $depth;
    write_file('inc/one.cfg', '');
    write_file('inc/two.cfg', '');
    return;
}

# ---- the comparison ----

# The differences between two readings, one line each.
sub differences {
    my ($binkd, $ours) = @_;
    return () if !defined $binkd && !defined $ours;
    our $binkd_said;
    return ("binkd refuses it ($binkd_said); quellnet-holds reads it") unless defined $binkd;
    return ("binkd reads it; quellnet-holds refuses it: $@") unless defined $ours;
    my @differences;
    for my $part (qw(domains addresses cut full)) {
        my ($theirs, $mine) = (join(' | ', @{$binkd->{$part}}), join(' | ', @{$ours->{$part}}));
        push @differences, "$part: binkd [$theirs], quellnet-holds [$mine]" if $theirs ne $mine;
    }
    push @differences, "defnode: binkd $binkd->{defnode}, quellnet-holds $ours->{defnode}"
        if $binkd->{defnode} != $ours->{defnode};
    return @differences;
}

sub main {
    if (!binkd_found()) {
        print "SKIP binkd is not installed (Debian: binkd)\n";
        return ($ENV{CI} || '') eq 'true' ? 1 : 125;
    }
    require $holds;
    my $work = tempdir(CLEANUP => 1);
    my $keys_hook = "$work/keys.pl";
    write_file($keys_hook, 'if (open my $out, ">", $ENV{KEYS_OUT}) {'
        . ' print {$out} map { "$_\n" } keys %node; close $out } 1;' . "\n");
    local @ENV{keys %environment} = values %environment;
    srand $seed;
    my $start = getcwd();
    my ($read, $refused, $nodes, $failed) = (0, 0, 0, 0);
    for my $index (1 .. $configurations) {
        my $directory = "$work/$index";
        mkdir $directory or die "$directory: $!";
        chdir $directory or die "$directory: $!";
        mkdir 'in' or die "in: $!";
        write_configuration($directory);
        my $binkd = binkd_reading('main.cfg', $keys_hook);
        my $ours = holds_reading('main.cfg');
        my @differences = differences($binkd, $ours);
        if (@differences) {
            $failed++;
            print "FAIL configuration $index (seed $seed):\n", map { "  $_\n" } @differences;
            if ($failed <= 3) {
                for my $file ('main.cfg', glob 'inc/*.cfg') {
                    print "  $file:\n", map { "    $_\n" } split /\n/, read_text($file);
                }
            }
        }
        if (defined $binkd) {
            $read++;
            $nodes += @{$binkd->{full}};
        } else {
            $refused++;
        }
        chdir $start or die "$start: $!";
    }
    print "$configurations configurations (seed $seed): $read read by binkd with $nodes nodes,"
        . " $refused refused by it; $failed read otherwise by quellnet-holds\n";
    return $failed ? 1 : 0;
}

exit main();
