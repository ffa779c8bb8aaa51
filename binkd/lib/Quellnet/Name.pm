package Quellnet::Name;

# Names and paths of QUELLNET's flags, and when a flag holds: what binkd's daemon compiles, since a
# call to a node without a flag needs only this.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm and its 300 kB: a mask
# of every category, longer than any Perl's, is Perl's "all".
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

my %defaults = (
    quellnet_flags => '/var/spool/ftn/quellnet',
    quellnet_masks => 'all',
    quellnet_when  => 'failed',
    quellnet_tool  => 'quellnet',
);
my $hold_seconds = 3600;
my $ahead_seconds = 60;  # a flag dated further ahead holds nothing
my $flagdir_limit = 254; # the tool's limits on the flag directory text and the flag path
my $path_limit = 255;

# ---- settings ----

# A setting from binkd's %config (a reference to it): its value without blanks around it, or the
# default where it is missing or blank.
sub setting {
    my ($config, $name) = @_;
    my $value = $config->{$name};
    return $defaults{$name} unless defined $value && $value =~ /\S/;
    $value =~ s/\A\s+|\s+\z//g;
    return $value;
}

# quellnet_when as the hook takes it: failed, session or both; failed for any other value. It is
# judged once for each text the setting has, so that each session's copy of a daemon that judged
# it at load only looks it up.
my %when_of;
sub when_to_hold {
    my ($config) = @_;
    my $text = $config->{quellnet_when};
    $text = '' unless defined $text;
    return $when_of{$text} if exists $when_of{$text};
    my $when = lc setting($config, 'quellnet_when');
    return $when_of{$text} = $when =~ /\A(?:failed|session|both)\z/ ? $when : 'failed';
}

# ---- addresses and flag names ----

# binkd's address (2:5020/2@fidonet, 2:5020/2.1@fidonet) in the tool's form: no domain, and a
# node's own point 0 written out.
sub address {
    my ($address) = @_;
    $address =~ s/\@.*//s;
    $address .= '.0' unless $address =~ /\./;
    return $address;
}

# The flag's name, as the tool derives it: the address cut at its first ".0", the complement of
# the standard CRC-32 of that text (zlib's), as eight lower-case hexadecimal digits: the CRC
# register before its final complement.
sub flag_name {
    my ($address) = @_;
    my $cut = index $address, '.0';
    $address = substr $address, 0, $cut if $cut >= 0;
    my $table = crc_table();
    my $crc = 0xFFFFFFFF;
    $crc = $crc >> 8 ^ $table->[($crc ^ $_) & 0xFF] for unpack 'C*', $address;
    return sprintf '%08x', $crc;
}

# The standard CRC-32's table (reflected, polynomial 0xEDB88320), made once: the entry of each
# single bit, from the highest down, is its CRC, and every other entry the XOR of those of its
# bits. It takes 255 steps, not the 2048 of one CRC for each entry.
my @crc_table;
sub crc_table {
    return \@crc_table if @crc_table;
    @crc_table = (0) x 256;
    my $crc = 1;
    for (my $bit = 128; $bit; $bit >>= 1) {
        $crc = $crc & 1 ? $crc >> 1 ^ 0xEDB88320 : $crc >> 1;
        for (my $low = 0; $low < 256; $low += 2 * $bit) {
            $crc_table[$bit + $low] = $crc ^ $crc_table[$low];
        }
    }
    return \@crc_table;
}

# What a flag file's name is, with the extension given: eight lower-case hexadecimal digits and
# the extension. The names that flag_path gives match it, and the listing takes only these.
sub flag_file_pattern {
    my ($extension) = @_;
    return qr/\A[0-9a-f]{8}\Q$extension\E\z/;
}

# ---- the flag directory ----

# The flag directory and extension that a quellnet_flags text names: an absolute directory,
# optionally with a trailing "/", or one followed by "/.EXT". () for any other form, whose reading
# by the tool the hook would have to guess. The last text's form is kept: each call reads the
# same setting.
my ($form_text, @form);
sub flags_form {
    my ($text) = @_;
    return @form if defined $text && defined $form_text && $text eq $form_text;
    @form = parse_flags($text);
    $form_text = $text;
    return @form;
}

sub parse_flags {
    my ($text) = @_;
    return () unless defined $text && length $text <= $flagdir_limit;
    my ($directory, $extension) = ($text, '.hat');
    if ($directory =~ s{/(\.[^./]+)\z}{}s) {
        $extension = $1;
        $extension =~ tr/A-Z/a-z/;
    } else {
        $directory =~ s{/\z}{};
    }
    return () unless $directory =~ m{\A(?:/[^/]+)+\z}s;
    return () if grep { /\A\.(?:\.|\z)/ } split m{/}, $directory; # ".", "..", "..x"
    return ($directory, $extension);
}

# The path of the flag the tool raises for the address (the tool's form) with that quellnet_flags
# text; undef for a form not taken, or a path too long for the tool.
sub flag_path {
    my ($flags, $address) = @_;
    my ($directory, $extension) = flags_form($flags);
    return unless defined $directory;
    my $path = "$directory/" . flag_name($address) . $extension;
    return if length $path > $path_limit;
    return $path;
}

# ---- when a flag holds ----

# The time of a flag that the tool made: a regular file, not a link, with one name. () else.
sub flag_time {
    my ($flag) = @_;
    my @status = lstat $flag;
    return () unless @status && -f _ && $status[3] == 1;
    return ($status[9]);
}

# How far ahead of the clock a flag may be dated and still hold, in seconds.
sub ahead_seconds {
    return $ahead_seconds;
}

sub hold_end {
    my ($time) = @_;
    return $time + $hold_seconds;
}

# The end of the hold that a flag of that time makes now, or undef when it holds nothing: no
# flag, one an hour old or older, or one dated more than a minute ahead of the clock.
sub live_until {
    my ($time, $now) = @_;
    return if !defined $time || $time > $now + $ahead_seconds;
    my $until = hold_end($time);
    return if $now >= $until;
    return $until;
}

# Whether a raise may call the flag its own: only when no live hold was there before it (no
# flag, or one an hour old or older, or one dated ahead, which holds nothing). A live hold
# belongs to someone else, a sysop, a script or another binkd process, and is never lifted.
sub claims {
    my ($before, $now) = @_;
    return defined live_until($before, $now) ? 0 : 1;
}

1;

__END__

=head1 NAME

Quellnet::Name - names and paths of QUELLNET's hold flags, and when a flag holds

=head1 SYNOPSIS

    my $flags = Quellnet::Name::setting(\%config, 'quellnet_flags');
    my $flag = Quellnet::Name::flag_path($flags, Quellnet::Name::address('2:5020/2@fidonet'));
    my ($time) = Quellnet::Name::flag_time($flag);
    my $until = Quellnet::Name::live_until($time, time);

=head1 DESCRIPTION

The rules that the binkd hook, B<quellnet-holds> and the B<quellnet> tool share: the settings'
defaults, the flag's name (the complement of zlib's CRC-32 of the address cut at its first
C<.0>), the forms of C<quellnet_flags>, when a flag holds (an hour from its time, unless it is
dated more than a minute ahead). binkd's hold files are L<Quellnet::HoldFile>'s. The module keeps
no state but caches of what it computed, and runs nothing when it is loaded.

=head1 FUNCTIONS

C<setting(CONFIG, NAME)>, C<when_to_hold(CONFIG)>, C<address(BINKD_ADDRESS)>, C<flag_name(ADDRESS)>,
C<crc_table()>, C<flag_file_pattern(EXTENSION)>, C<flags_form(TEXT)>, C<parse_flags(TEXT)>,
C<flag_path(TEXT, ADDRESS)>, C<flag_time(FLAG)>, C<ahead_seconds()>, C<hold_end(TIME)>,
C<live_until(TIME, NOW)>, C<claims(BEFORE, NOW)>. CONFIG is a reference to a hash of binkd's
C<perl-var> settings.

=cut
