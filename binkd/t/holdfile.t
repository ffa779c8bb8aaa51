# Quellnet::HoldFile: binkd's hold file of an address, both ways, and a domain's outbound.
package main;

use strict;
use warnings;
use FindBin ();
use lib "$FindBin::Bin/../lib";
use Test::More;
use Quellnet::HoldFile;

# binkd's hold files in a Binkley-style outbound whose default zone is 2, and back: each file is
# read as the address it holds, and only a file that the address's hold file is.
my @holds = ( # address | hold file | the address read back from the file
    ['2:5020/2@fidonet', '/o/out/139c0002.hld', '2:5020/2.0'],
    ['2:5020/2', '/o/out/139c0002.hld', '2:5020/2.0'],
    ['2:5020/2.0@fidonet', '/o/out/139c0002.hld', '2:5020/2.0'],
    ['2:5020/2.1@fidonet', '/o/out/139c0002.pnt/00000001.hld', '2:5020/2.1'],
    ['2:5020/2.300', '/o/out/139c0002.pnt/0000012c.hld', '2:5020/2.300'],
    ['1:2/3@fidonet', '/o/out.001/00020003.hld', '1:2/3.0'],
    ['21:1/100.5@fsxnet', '/o/out.015/00010064.pnt/00000005.hld', '21:1/100.5'],
    ['2:65535/65535', '/o/out/ffffffff.hld', '2:65535/65535.0'],
    ['not an address', undef, undef],
);
sub shown_address {
    my ($address) = @_;
    return defined $address ? "$address->{zone}:$address->{net}/$address->{node}.$address->{point}"
        : undef;
}
for (@holds) {
    my ($address, $file, $back) = @{$_};
    is(Quellnet::HoldFile::hold_file('/o/out/', 2, $address), $file, "hold file of $address");
    next unless defined $file;
    is(shown_address(Quellnet::HoldFile::hold_file_address('/o/out', 2, $file)), $back,
        "$file read back");
}
for my $file ('/o/out.002/139c0002.hld', '/o/out/139C0002.hld', '/o/out/139c0002.pnt/00000000.hld',
    '/o/out/139c0002.HLD', '/o/out/139c0002.hld.tmp', '/o/outer/139c0002.hld',
    '/o/out/x/139c0002.hld', '/o/other/139c0002.hld') {
    is(Quellnet::HoldFile::hold_file_address('/o/out', 2, $file), undef,
        "$file: no address's hold file");
}

# binkd's %domain: the outbound is its path and directory name.
my %domain = (fidonet => {path => '/o', dir => 'out'}, bare => {path => '/o'}, odd => 'text');
is(Quellnet::HoldFile::outbound(\%domain, 'fidonet'), '/o/out', "a domain's outbound");
is(Quellnet::HoldFile::outbound(\%domain, $_), undef, "domain $_: no outbound") for qw(bare odd none);

done_testing();
1;
