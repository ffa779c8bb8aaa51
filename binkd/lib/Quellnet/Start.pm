package Quellnet::Start;

# What binkd's start says: settings the hook can't use, an unsafe flag directory and, for a binkd
# run as root, an outbound that another user could redirect.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

# The start checks, with a context as Quellnet::Hold takes it (config, domain, log, load). A
# missing flag directory is made where that is safe.
sub start_checks {
    my ($context) = @_;
    return unless $context->{load}->('Directory');
    check_when($context);
    check_flag_directory($context);
    check_outbounds($context) if $> == 0 && $context->{load}->('HoldFile');
    return;
}

sub check_when {
    my ($context) = @_;
    my $when = Quellnet::Name::setting($context->{config}, 'quellnet_when');
    if (lc($when) ne Quellnet::Name::when_to_hold($context->{config})) {
        $context->{log}->(1, "quellnet: perl-var quellnet_when $when is not failed, session or"
            . ' both; failed is used');
    }
    return;
}

# The flag directory's form and safety; a missing one is made where that is safe.
sub check_flag_directory {
    my ($context) = @_;
    my $log = $context->{log};
    my $flags = Quellnet::Directory::flag_directory(
        Quellnet::Name::setting($context->{config}, 'quellnet_flags'));
    my $directory = $flags->{directory};
    if (!defined $directory) {
        $log->(1, "quellnet: perl-var quellnet_flags $flags->{text} is not an absolute"
            . ' directory, optionally followed by /.EXT; no node is held');
        return;
    }
    my @state = @{$flags->{state}};
    if ($state[0] eq 'missing') {
        my $trouble = Quellnet::Directory::make_directory($directory);
        if ($trouble ne '') {
            $log->(1, "quellnet: cannot make the flag directory $directory: $trouble;"
                . ' no node is held until it exists');
        }
        @state = Quellnet::Directory::directory_state($directory);
    }
    if ($state[0] eq 'unsafe') {
        $log->(1, 'quellnet: '
            . Quellnet::Directory::state_text('the flag directory', $directory, @state)
            . ', which is unsafe; no node is held from it');
    } elsif ($state[0] eq 'group') {
        $log->(1, 'quellnet: warning: '
            . Quellnet::Directory::state_text('the flag directory', $directory, @state));
    }
    return;
}

# binkd runs as root: each outbound that another user could redirect is said, once for all the
# domains that share it.
sub check_outbounds {
    my ($context) = @_;
    my $domains = $context->{domain};
    my %seen;
    for my $name (sort keys %{$domains}) {
        my $outbound = Quellnet::HoldFile::outbound($domains, $name);
        next unless defined $outbound && !$seen{$outbound}++;
        my @state = Quellnet::Directory::directory_state($outbound, 0);
        next unless $state[0] eq 'unsafe';
        $context->{log}->(1, 'quellnet: binkd runs as root, and '
            . Quellnet::Directory::state_text("the outbound of $name", $outbound, @state)
            . '; no hold file is written in it');
    }
    return;
}

1;

__END__

=head1 NAME

Quellnet::Start - the binkd hook's checks when binkd loads it

=head1 SYNOPSIS

    Quellnet::Start::start_checks({config => \%config, domain => \%domain, log => \&log,
        load => \&load});

=head1 DESCRIPTION

C<start_checks> logs a C<quellnet_when> that is not C<failed>, C<session> or C<both>, a
C<quellnet_flags> of a form the hook doesn't take, and a flag directory that another user could
write or replace (unsafe: no node is held from it) or that its group can write (a warning). It
makes a missing flag directory, mode 0750, where that is safe. Under a binkd run as root it logs
each outbound that another user could redirect. The module keeps no state and runs nothing when
it is loaded; it needs L<Quellnet::Name> loaded before it, and loads L<Quellnet::Directory>
through the context's loader.

=head1 FUNCTIONS

C<start_checks(CONTEXT)>, C<check_when(CONTEXT)>, C<check_flag_directory(CONTEXT)>,
C<check_outbounds(CONTEXT)>.

=cut
