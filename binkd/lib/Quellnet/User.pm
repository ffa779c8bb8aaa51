package Quellnet::User;

# Becoming binkd's user for good: quellnet-holds started as root reads and removes in the spool
# only what binkd's user could.
use strict;
use warnings;

our $VERSION = '1.5.0';

# Runs the rest of the command as that user with its groups, for good, as su does for logrotate:
# the real, effective and saved ids alike, so that root can't be had back. Dies when the change did
# not take.
sub become {
    my ($uid) = @_;
    my ($name, $gid) = (getpwuid $uid)[0, 3];
    die "cannot run as uid $uid: no user has it\n" unless defined $name;
    my %groups = ($gid => 1);
    setgrent;
    while (my @group = getgrent) {
        $groups{$group[2]} = 1 if grep { $_ eq $name } split ' ', $group[3];
    }
    endgrent;
    my $wanted = join ' ', sort { $a <=> $b } keys %groups;
    ## no critic (RequireLocalizedPunctuationVars) -- for good: no scope may give root back
    $) = "$gid $wanted"; # the effective group, then the groups
    $( = $gid;
    $> = $uid; # before the real id: setting that then sets the saved id as well
    $< = $uid;
    my %now = map { $_ => 1 } split ' ', $);
    my $took = $< == $uid && $> == $uid && (split ' ', $()[0] == $gid && (split ' ', $))[0] == $gid
        && join(' ', sort { $a <=> $b } keys %now) eq $wanted && ids_are($uid, $gid);
    $> = 0 if $took; # must fail now: no id of the process is root's
    ## use critic
    die "cannot run as $name (uid $uid): the change of user did not take\n"
        unless $took && $> == $uid;
    return;
}

# Whether the kernel gives the process that user and group as real, effective, saved and file
# system ids (true where there is no /proc to ask).
sub ids_are {
    my ($uid, $gid) = @_;
    open my $status, '<', '/proc/self/status' or return 1;
    my %ids = map { /\A(Uid|Gid):\s*(.*?)\s*\z/s ? ($1 => join ' ', split ' ', $2) : () } <$status>;
    close $status;
    return (defined $ids{Uid} ? $ids{Uid} : '') eq "$uid $uid $uid $uid"
        && (defined $ids{Gid} ? $ids{Gid} : '') eq "$gid $gid $gid $gid";
}

1;

__END__

=head1 NAME

Quellnet::User - run the rest of quellnet-holds as binkd's user, for good

=head1 SYNOPSIS

    Quellnet::User::become($uid);

=head1 DESCRIPTION

C<become> sets the real, effective and saved user and group ids of the process to those of the
user, with the user's groups, as B<su> does. Root can't be had back afterwards. It dies with one
line when the change did not take. C<ids_are> says whether the kernel shows the process with
those ids.

=head1 FUNCTIONS

C<become(UID)>, C<ids_are(UID, GID)>.

=head1 SEE ALSO

L<quellnet-holds(1)>

=cut
