package Quellnet::HoldFile;

# binkd's hold file of an address, both ways, and the outbound it lies in. Apart from
# Quellnet::Name: a call to a node without a flag needs none of it.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

# The outbound of a domain of binkd's (%domain, a reference), undef for a domain it has none of.
sub outbound {
    my ($domains, $name) = @_;
    my $entry = $domains->{$name};
    return unless ref $entry eq 'HASH' && defined $entry->{path} && defined $entry->{dir};
    return "$entry->{path}/$entry->{dir}";
}

# binkd's hold file of an address in a Binkley-style outbound whose default zone is given:
# NNNNnnnn.hld, a point's NNNNnnnn.pnt/0000pppp.hld, another zone's in OUTBOUND.zzz.
sub hold_file {
    my ($outbound, $zone_of_outbound, $address) = @_;
    my ($zone, $net, $node, $point) =
        $address =~ m{\A(\d+):(\d+)/(\d+)(?:\.(\d+))?(?:\@.*)?\z}s or return;
    $outbound =~ s{/+\z}{};
    $outbound .= sprintf '.%03x', $zone if $zone != $zone_of_outbound;
    my $base = sprintf '%s/%04x%04x', $outbound, $net, $node;
    return $point ? sprintf('%s.pnt/%08x.hld', $base, $point) : "$base.hld";
}

# The address whose hold file a file in the outbound is, hold_file backwards: its zone by the
# outbound's name, the net, node and point by the file's. A hash of zone, net, node and point, or
# undef for a file that is not the hold file of the address it names (hold_file would give
# another name for it: upper-case digits, the default zone's number written out).
sub hold_file_address {
    my ($outbound, $zone_of_outbound, $file) = @_;
    return unless index($file, $outbound) == 0;
    my ($zone, $net, $node, $point) = substr($file, length $outbound)
        =~ m{\A(?:\.([0-9a-f]{3}))?/([0-9a-f]{4})([0-9a-f]{4})(?:\.pnt/([0-9a-f]{8}))?\.hld\z}
        or return;
    my %address = (zone => defined $zone ? hex $zone : $zone_of_outbound, net => hex $net,
        node => hex $node, point => defined $point ? hex $point : 0);
    my $text = "$address{zone}:$address{net}/$address{node}";
    $text .= ".$address{point}" if $address{point};
    my $hold = hold_file($outbound, $zone_of_outbound, $text);
    return defined $hold && $hold eq $file ? \%address : undef;
}

1;

__END__

=head1 NAME

Quellnet::HoldFile - binkd's hold file of an address, both ways

=head1 SYNOPSIS

    my $file = Quellnet::HoldFile::hold_file('/var/spool/ftn/outb', 2, '2:5020/2@fidonet');
    my $address = Quellnet::HoldFile::hold_file_address('/var/spool/ftn/outb', 2, $file);

=head1 DESCRIPTION

binkd holds a node itself with a file in its Binkley-style outbound: F<NNNNnnnn.hld>, the net and
node in four lower-case hexadecimal digits each; a point's is F<NNNNnnnn.pnt/0000pppp.hld>; an
address of another zone than the outbound's default one has it in the outbound's name with
F<.zzz> appended. C<hold_file> gives the file of an address, C<hold_file_address> the address of
a file, and only of a file that C<hold_file> gives. C<outbound> is a domain's outbound as binkd's
C<%domain> has it. The module keeps no state and runs nothing when it is loaded.

=head1 FUNCTIONS

C<outbound(DOMAINS, NAME)>, C<hold_file(OUTBOUND, ZONE, ADDRESS)>,
C<hold_file_address(OUTBOUND, ZONE, FILE)>. DOMAINS is a reference to binkd's C<%domain>.

=cut
