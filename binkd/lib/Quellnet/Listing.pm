package Quellnet::Listing;

# The lines that quellnet-holds prints for the held nodes, and for the files that hold but no
# node line explains.
use strict;
use warnings;
use Quellnet::Config ();
use Quellnet::Spool ();

# The flag names are the hook's rules in its modules (Quellnet::Name, ...), which the command
# loads.

our $VERSION = '1.5.0';

# A time in the local zone, 2026-12-24 05:06:37: from localtime, as strftime would give it,
# without loading POSIX (5 ms of each start) for it.
sub date {
    my ($time) = @_;
    my ($second, $minute, $hour, $day, $month, $year) = localtime $time;
    return sprintf '%04d-%02d-%02d %02d:%02d:%02d', $year + 1900, $month + 1, $day, $hour,
        $minute, $second;
}

# Until when the files hold, the later end, and the files that hold; () when none does.
sub hold_end {
    my (@holds) = @_; # [file, until or undef] ...
    my @holding = grep { defined $_->[1] } @holds;
    return () unless @holding;
    my ($until) = sort { $b <=> $a } map { $_->[1] } @holding;
    return ($until, map { $_->[0] } @holding);
}

# The line of a held node, or undef when nothing holds it.
sub node_line {
    my ($name, @holds) = @_;
    my ($until, @files) = hold_end(@holds);
    return unless defined $until;
    return "$name held until " . date($until) . ' by ' . join(' and ', @files);
}

# The line of a file that holds, but no node line explains, with what it is (by default: of no
# node of the configuration); undef when it holds nothing.
sub stranger_line {
    my ($hold, $what) = @_;
    my ($until) = hold_end($hold);
    return unless defined $until;
    $what = 'no node of the configuration' unless defined $what;
    return "$hold->[0] held until " . date($until) . " ($what)";
}

# The addresses in binkd's order of a listing: by zone, net, node, point, then domain.
sub by_address {
    my (@addresses) = @_;
    my @sorted = sort {
        $a->{zone} <=> $b->{zone} || $a->{net} <=> $b->{net} || $a->{node} <=> $b->{node}
            || $a->{point} <=> $b->{point} || lc $a->{domain} cmp lc $b->{domain}
    } @addresses;
    return @sorted;
}

# The flag of a node, in the flag directory's text.
sub flag_of {
    my ($flags, $address) = @_;
    return Quellnet::Name::flag_path($flags,
        Quellnet::Name::address(Quellnet::Config::binkd_address($address)));
}

# The line of a node held by its flag or binkd's hold file, or undef when neither holds.
sub held_line {
    my ($name, $flag, $file, $now, $safe) = @_;
    return node_line($name, [$flag, Quellnet::Spool::flag_until($flag, $now, $safe)],
        [$file, Quellnet::Spool::file_until($file, $now)]);
}

# With defnode, binkd calls nodes that have no node line, and the hook holds them. The lines of
# those whose hold file lies in an outbound, each held by that file or by the flag of its
# address, in address order; their files are marked as explained. An outbound that two domains
# share is the first one's.
sub unlisted_lines {
    my ($setup, $flags, $now, $safe, $explained) = @_;
    my (@unlisted, %seen);
    for my $domain (grep { defined $_->{outbound} } @{$setup->{domain_list}}) {
        next if $seen{$domain->{outbound}}++;
        for my $file (Quellnet::Spool::outbound_files($setup, $domain->{outbound})) {
            next if $explained->{$file};
            my $address = Quellnet::Spool::hold_file_address($setup, $domain, $file);
            push @unlisted, $address if defined $address;
        }
    }
    my @lines;
    for my $address (by_address(@unlisted)) {
        my $flag = flag_of($flags, $address);
        my $file = Quellnet::Spool::hold_file($setup, $address);
        my $line = held_line(Quellnet::Config::binkd_address($address), $flag, $file, $now, $safe);
        push @lines, $line if defined $line;
        $explained->{$_} = 1 for grep { defined } $flag, $file;
    }
    return @lines;
}

# The lines of the holds of the nodes given, and with $all also of the holds that no node line
# explains. Nodes not held are said so when they were asked for by name.
sub report {
    my ($setup, $nodes, $all, $now) = @_;
    my $setting = $setup->{flag_directory};
    my ($flags, $directory, $extension) = @{$setting}{qw(text directory extension)};
    my $safe = Quellnet::Directory::flags_usable($setting)
        && ($setup->{enter}{$directory} || '') eq 'yes';
    my (@lines, %explained);
    my @order = $all ? by_address(@{$nodes}) : @{$nodes};
    for my $address (@order) {
        my $name = Quellnet::Config::binkd_address($address);
        my $file = Quellnet::Spool::readable_hold_file($setup, $address, !$all);
        my $line = held_line($name, flag_of($flags, $address), $file, $now, $safe);
        push @lines, defined $line ? $line : "$name not held" if defined $line || !$all;
    }
    return @lines unless $all;
    for my $address (@{$setup->{nodes}}) {
        $explained{$_} = 1 for grep { defined } flag_of($flags, $address),
            Quellnet::Spool::hold_file($setup, $address);
    }
    push @lines, unlisted_lines($setup, $flags, $now, $safe, \%explained)
        if $setup->{defnode};
    my $lone_flag = $setup->{defnode} ? 'an address without a node line' : undef;
    my @strangers;
    my @flags = $safe ? Quellnet::Spool::files_in($setup, $directory,
        Quellnet::Name::flag_file_pattern($extension)) : ();
    for my $flag (@flags) {
        push @strangers, [$flag, Quellnet::Spool::flag_until($flag, $now, $safe), $lone_flag];
    }
    my %outbounds = map { $_->{outbound} => 1 }
        grep { defined $_->{outbound} && ($setup->{enter}{$_->{outbound}} || '') eq 'yes' }
        @{$setup->{domain_list}};
    for my $outbound (sort keys %outbounds) {
        push @strangers, map { [$_, Quellnet::Spool::file_until($_, $now)] }
            Quellnet::Spool::outbound_files($setup, $outbound);
    }
    push @lines, grep { defined } map { stranger_line([@{$_}[0, 1]], $_->[2]) }
        grep { !$explained{$_->[0]} } @strangers;
    return @lines;
}

1;

__END__

=head1 NAME

Quellnet::Listing - the lines of quellnet-holds' listing

=head1 SYNOPSIS

    print "$_\n" for Quellnet::Listing::report($setup, $setup->{nodes}, 1, time);

=head1 DESCRIPTION

C<report> gives one line for each held node, in address order, and with ALL also one line for
each file that holds and that no node line explains. A node asked for by name that nothing
holds is said to be C<not held>. The set-up must have been through
C<Quellnet::Spool::directories>, which says where the listing may read.

=head1 FUNCTIONS

C<report(SETUP, NODES, ALL, NOW)>, C<date(TIME)>, C<node_line(NAME, HOLDS...)>,
C<stranger_line(HOLD, WHAT)>.

=head1 SEE ALSO

L<quellnet-holds(1)>

=cut
