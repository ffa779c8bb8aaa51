# Quellnet::Name: addresses, flag names and paths, the settings, when a flag holds.
package main;

use strict;
use warnings;
use FindBin ();
use lib "$FindBin::Bin/../lib";
use Test::More;
use Quellnet::Name;

# binkd's addresses in the tool's form, and the flag's name from the cut address.
my @addresses = ( # binkd's | the tool's | flag name
    ['2:5020/2@fidonet', '2:5020/2.0', '00321c45'],
    ['2:5020/2.1@fidonet', '2:5020/2.1', undef],
    ['2:5020/123', '2:5020/123.0', 'c9e96c03'],
    ['2:5020/123.0@fidonet', '2:5020/123.0', 'c9e96c03'],
    ['2:5020/10.0', '2:5020/10.0', '0b42e46c'],
);
for (@addresses) {
    my ($binkd, $tool, $name) = @{$_};
    is(Quellnet::Name::address($binkd), $tool, "$binkd in the tool's form");
    is(Quellnet::Name::flag_name($tool), $name, "flag name of $tool") if defined $name;
}
is(Quellnet::Name::flag_name('2:5020/123.05'), Quellnet::Name::flag_name('2:5020/123.0'),
    'cut at the first .0, as the tool cuts');
isnt(Quellnet::Name::flag_name('2:5020/2.1'), Quellnet::Name::flag_name('2:5020/2.0'),
    'a point has its own');

# The CRC-32 is zlib's: the name is the complement of Compress::Zlib's crc32, for texts of each
# length up to a few bytes, every byte value, and the standard's check text, whose CRC-32 is
# cbf43926.
require Compress::Zlib;
my @texts = ('', '1', '123456789', '2:5020/2', '21:1/100.5', join('', map { chr } 0 .. 255),
    join('', map { chr 255 - $_ } 0 .. 255), 'x' x 1000);
srand 24;
push @texts, join '', map { chr int rand 256 } 1 .. int rand 40 for 1 .. 200;
my @differ = grep {
    Quellnet::Name::flag_name($_) ne sprintf '%08x', ~Compress::Zlib::crc32($_) & 0xFFFFFFFF
} grep { !/\.0/ } @texts;
is(scalar @differ, 0, 'the CRC-32 is zlib\'s for ' . scalar(@texts) . ' texts');
is(Quellnet::Name::flag_name('123456789'), sprintf('%08x', ~0xCBF43926 & 0xFFFFFFFF),
    "the standard's check value");

# The quellnet_flags forms taken, and the flag path of each; every other form holds nothing.
my @forms = ( # text | flag path of 2:5020/123.0, or undef for a form not taken
    ['/var/spool/ftn/quellnet', '/var/spool/ftn/quellnet/c9e96c03.hat'],
    ['/var/spool/ftn/quellnet/', '/var/spool/ftn/quellnet/c9e96c03.hat'],
    ['/var/spool/flags/.HLD', '/var/spool/flags/c9e96c03.hld'],
    ['/home/ftn/.quellnet', '/home/ftn/c9e96c03.quellnet'],
    ['/home/ftn/.quellnet/', '/home/ftn/.quellnet/c9e96c03.hat'],
    ['/srv/with blank/flags', '/srv/with blank/flags/c9e96c03.hat'],
    ['/srv/x.y/flags.d', '/srv/x.y/flags.d/c9e96c03.hat'],
    ['/srv/flags/x.hld', '/srv/flags/x.hld/c9e96c03.hat'],
    ['/srv/flags/.a.b', '/srv/flags/.a.b/c9e96c03.hat'],
    ['/srv/flags/a..b', '/srv/flags/a..b/c9e96c03.hat'],
    ['/srv/flags/a.', '/srv/flags/a./c9e96c03.hat'],
    ['flags', undef],
    ['./flags', undef],
    ['', undef],
    ['/', undef],
    ['/.HLD', undef],
    ['/srv//flags', undef],
    ['/srv/./flags', undef],
    ['/srv/../flags', undef],
    ['/srv/flags/.', undef],
    ['/srv/flags/..', undef],
    ['/srv/flags/...', undef],  # the tool reads these as a name and an extension
    ['/srv/flags/..a', undef],
    ['/srv/..a/flags', undef],
    ['/srv/flags//', undef],
    ['C:\\FLAGS', undef],
    ['/' . ('d' x 253), undef], # 254 characters: a path too long for the tool
    ['/' . ('d' x 254), undef], # more than the tool takes
);
for (@forms) {
    my ($text, $path) = @{$_};
    my $got = Quellnet::Name::flag_path($text, '2:5020/123.0');
    is($got, $path, "flags text [$text]");
    next unless defined $path;
    # The one pattern of a flag file's name takes each name that flag_path gives.
    my ($directory, $extension) = Quellnet::Name::flags_form($text);
    my ($name) = $got =~ m{([^/]+)\z};
    like($name, Quellnet::Name::flag_file_pattern($extension), "flags text [$text]: a flag's name");
}
# ... and no other name: a flag of another extension, upper-case digits, a name too short or long.
for my $name (qw(c9e96c03.hld C9E96C03.hat c9e96c0.hat c9e96c033.hat c9e96c03.hat~ xc9e96c03.hat)) {
    unlike($name, Quellnet::Name::flag_file_pattern('.hat'), "$name is no flag of .hat");
}
unlike('c9e96c03xhat', Quellnet::Name::flag_file_pattern('.hat'), 'the extension is taken as text');

# The settings: a blank or missing one is the default; blanks around a value go.
my @settings = ( # name | value | setting
    ['quellnet_flags', undef, '/var/spool/ftn/quellnet'],
    ['quellnet_flags', '  ', '/var/spool/ftn/quellnet'],
    ['quellnet_flags', ' /srv/flags ', '/srv/flags'],
    ['quellnet_masks', undef, 'all'],
    ['quellnet_tool', undef, 'quellnet'],
    ['quellnet_when', 'Both', 'Both'],
);
for (@settings) {
    my ($name, $value, $setting) = @{$_};
    is(Quellnet::Name::setting({$name => $value}, $name), $setting,
        "$name [" . (defined $value ? $value : 'none') . ']');
}
for (['failed', 'failed'], ['SESSION', 'session'], [' both ', 'both'], ['never', 'failed'],
    [undef, 'failed']) {
    my ($text, $when) = @{$_};
    is(Quellnet::Name::when_to_hold({quellnet_when => $text}), $when,
        'quellnet_when [' . (defined $text ? $text : 'none') . "] is $when");
}

# When a flag holds: an hour from its time, unless it is dated more than a minute ahead. A raise
# claims the flag only when no live hold was there before it.
my $now = 1_797_940_000;
my @claims = ( # mtime before the raise | claims
    [undef, 1], [$now - 3600, 1], [$now - 7200, 1], [$now - 3599, 0], [$now, 0],
    [$now + 60, 0], [$now + 61, 1],
);
for (@claims) {
    my ($before, $claims) = @{$_};
    is(Quellnet::Name::claims($before, $now), $claims,
        'claim with a flag ' . (defined $before ? $now - $before . ' s old' : 'missing'));
}
is(Quellnet::Name::hold_end($now), $now + 3600, 'a hold ends an hour after its flag');
is(Quellnet::Name::live_until($now - 10, $now), $now + 3590,
    'a live flag holds for the rest of its hour');
is(Quellnet::Name::live_until($now - 3600, $now), undef, 'an hour-old flag holds nothing');
is(Quellnet::Name::live_until($now + 60, $now), $now + 3660, 'a flag a minute ahead holds');
is(Quellnet::Name::live_until($now + 61, $now), undef, 'a flag dated further ahead holds nothing');
is(Quellnet::Name::ahead_seconds(), 60, 'a minute ahead');

done_testing();
1;
