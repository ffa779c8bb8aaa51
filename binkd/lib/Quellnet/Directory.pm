package Quellnet::Directory;

# The directory rule: whether a flag directory or an outbound is safe for binkd's user to honour
# and write, and the flag directory as a quellnet_flags text names it.
use strict;
# Every warning is on as "use warnings" turns them on, without warnings.pm (see Quellnet::Name).
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';

# Whether a directory is safe for binkd's user (uid, default ours) to honour and write: others than
# that user and root could neither write it nor, through one above it or a link on its way,
# replace it. ('ok'), ('missing') when it is not there and those above are safe, ('group', mode,
# at) when a group can write it, or ('unsafe', mode, at, owner, why), why 'others', 'owner' or
# 'group'. At is the directory at fault: the one given or one above it. A sticky directory above,
# such as /tmp, doesn't count: only an entry's owner may rename it there. For root, a group that
# can write one is other users who can. One that is not there is skipped: whoever could make it
# must write the one above, which is judged.
sub directory_state {
    my ($directory, $uid) = @_;
    $uid = $> unless defined $uid;
    my @status = stat $directory;
    my $missing = !(@status && -d _);
    my @group;
    for my $at (directories_up($directory)) {
        next if $at eq $directory && $missing;
        my @up = $at eq $directory ? @status : stat $at;
        next unless @up;
        my ($mode, $owner) = ($up[2] & oct 7777, $up[4]);
        return ('unsafe', $mode, $at, $owner, 'owner')
            if $owner != $uid && $owner != 0; # an owner can make it writable at any time
        next if $at ne $directory && $mode & oct 1000;
        return ('unsafe', $mode, $at, $owner, 'others') if $mode & oct 2;
        return ('unsafe', $mode, $at, $owner, 'group') if $uid == 0 && $mode & oct 20;
        @group = ($mode, $at) if !@group && $mode & oct 20;
    }
    return ('missing') if $missing;
    return ('group', @group) if @group;
    return ('ok');
}

# A directory and each one above it; where one of them is a symbolic link, also where it leads
# and each one above that, link by link, which whoever can write them could change as well.
sub directories_up {
    my ($directory) = @_;
    my @paths = ($directory);
    my (@chain, %seen);
    while (defined(my $path = shift @paths)) {
        for my $at (lexical_up($path)) {
            next if $seen{$at}++;
            push @chain, $at;
            my $target = -l $at ? readlink $at : undef;
            next unless defined $target && @chain < 1000; # a loop of links ends here
            $target = ($at =~ m{\A(.*)/}s)[0] . "/$target" unless $target =~ m{\A/};
            push @paths, $target;
        }
    }
    return @chain;
}

sub lexical_up {
    my ($path) = @_;
    my @chain = ($path);
    push @chain, $path while $path =~ s{/+[^/]+/*\z}{}s && $path ne '';
    push @chain, '/' if $chain[-1] ne '/' && $chain[0] =~ m{\A/};
    return @chain;
}

# What is wrong with a directory that directory_state found unsafe or group-writable, named as
# WHAT (such as "the flag directory"): "the flag directory D is writable by others (mode 0777)",
# "... lies in D2, which belongs to another user, uid 1000, who can write it (...)".
sub state_text {
    my ($what, $directory, $state, $mode, $at, $owner, $why) = @_;
    my $text = "$what $directory";
    $text .= " lies in $at, which" if $at ne $directory;
    return sprintf '%s is writable by its group (mode %04o)', $text, $mode
        if $state eq 'group' || $why eq 'group';
    return sprintf '%s belongs to another user, uid %d, who can write it (mode %04o)', $text,
        $owner, $mode if $why eq 'owner';
    return sprintf '%s is writable by others (mode %04o)', $text, $mode;
}

# Makes a missing flag directory (its last component only: the tool makes none), mode 0750
# whatever the umask. Returns why it can't, or ''; binkd's start says it, the tool's line later.
sub make_directory {
    my ($directory) = @_;
    return '' if -d $directory;
    if (mkdir $directory, oct 750) {
        chmod oct 750, $directory;
        return '';
    }
    return "$!";
}

# The flag directory that a quellnet_flags text names, read, parsed and judged for binkd's user
# (uid, default ours): {text, directory and extension (undef for a form not taken), state
# (directory_state's answer, ['unusable'] for such a form)}. Quellnet::Name, which whoever
# loads this module has loaded first, reads the form.
sub flag_directory {
    my ($text, $uid) = @_;
    my ($directory, $extension) = Quellnet::Name::flags_form($text);
    my @state = defined $directory ? directory_state($directory, $uid) : ('unusable');
    return {text => $text, directory => $directory, extension => $extension, state => \@state};
}

# Whether flags in that directory hold: its form is taken and no one else can write it. A
# missing one is usable: the tool's line says so when it is to raise a flag there.
sub flags_usable {
    my ($flags) = @_;
    return $flags->{state}[0] ne 'unusable' && $flags->{state}[0] ne 'unsafe';
}

1;

__END__

=head1 NAME

Quellnet::Directory - whether a flag directory or an outbound is safe to hold from and write

=head1 SYNOPSIS

    my @state = Quellnet::Directory::directory_state('/var/spool/ftn/quellnet', $uid);
    print Quellnet::Directory::state_text('the flag directory', $directory, @state)
        unless $state[0] eq 'ok';

=head1 DESCRIPTION

A directory is safe for binkd's user when no one but that user and root could write it, or
replace it through a directory above it or a symbolic link on the path. A sticky directory above,
such as F</tmp>, doesn't count. Under root, a directory that its group can write is unsafe too.
The module keeps no state and runs nothing when it is loaded; it needs L<Quellnet::Name> loaded
before it.

=head1 FUNCTIONS

C<directory_state(DIRECTORY, UID)>, C<directories_up(DIRECTORY)>, C<lexical_up(PATH)>,
C<state_text(WHAT, DIRECTORY, STATE...)>, C<make_directory(DIRECTORY)>,
C<flag_directory(TEXT, UID)>, C<flags_usable(FLAGS)>.

=cut
