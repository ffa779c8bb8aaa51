package Quellnet::Spool;

# The spool as quellnet-holds sees it: binkd's user, the flag directory and the outbounds it
# enters, the files in them, and the lift.
use strict;
use warnings;
use Cwd qw(getcwd);
use Errno ();
use Quellnet::Config ();

# The rules of names, paths and holds are the hook's modules (Quellnet::Name, Quellnet::Directory,
# Quellnet::HoldFile, Quellnet::Hold), which the command loads: they are called from here, never
# copied.

our $VERSION = '1.5.0';

# binkd's user: the one --user names (a name or a uid), else the owner of the directory that the
# first domain's outbound leads to, else that of the flag directory, else the caller. Each path is
# walked from /, and a symbolic link on it is followed only where root alone could have made it:
# root must not take a third account's directory, linked into the spool by its owner, for
# binkd's. As root, a path that passes such a link tells nothing, and when no path tells, the
# command refuses. Debian's binkd runs as ftn, who owns /var/spool/ftn/outb.
sub binkd_uid {
    my ($setup, $user) = @_;
    if (defined $user) {
        my $uid = $user =~ /\A\d+\z/ ? $user : getpwnam $user;
        die "--user $user: there is no such user\n" unless defined $uid && defined getpwuid $uid;
        return $uid + 0;
    }
    my ($first) = grep { defined $_->{outbound} } @{$setup->{domain_list}};
    my ($flags) = Quellnet::Name::flags_form(flags_text($setup));
    my @untold;
    for (['the outbound', $first ? $first->{outbound} : undef], ['the flag directory', $flags]) {
        my ($what, $directory) = @{$_};
        next unless defined $directory;
        my ($uid, $link) = path_owner($directory);
        return $uid if defined $uid;
        next unless defined $link;
        push @untold, $link eq $directory
            ? "$what $directory is a symbolic link that another user could have made"
            : "$what $directory passes through the symbolic link $link, which another user could"
            . ' have made';
    }
    die "cannot find binkd's user: ", join(', and ', @untold), ". Name binkd's user with --user.\n"
        if @untold && ($> == 0 || $< == 0);
    return $>;
}

# The owner of the directory that a path leads to, walked from / one name at a time: (uid); () where
# the path leads to no directory; (undef, link) at a symbolic link that root alone could not have
# made. A link counts only where its directory, and every one above it, can be written by no one but
# root (Quellnet::Directory::directory_state for root); its target is then walked the same way.
sub path_owner {
    my ($path) = @_;
    $path = getcwd() . "/$path" unless $path =~ m{\A/}s;
    my @names = grep { length && $_ ne '.' } split m{/}, $path;
    my ($at, $links) = ('', 0); # the real directory reached, '' for /
    while (@names) {
        my $name = shift @names;
        if ($name eq '..') {
            $at =~ s{/[^/]*\z}{}s;
            next;
        }
        my $next = "$at/$name";
        return unless lstat $next;
        if (-l _) {
            my ($state) = Quellnet::Directory::directory_state(length $at ? $at : '/', 0);
            return (undef, $next) unless $state eq 'ok';
            my $target = readlink $next;
            return unless defined $target && ++$links <= 40; # a loop of links ends here
            $at = '' if $target =~ m{\A/}s;
            unshift @names, grep { length && $_ ne '.' } split m{/}, $target;
            next;
        }
        return unless -d _;
        $at = $next;
    }
    my @status = lstat(length $at ? $at : '/');
    return @status && -d _ ? ($status[4]) : ();
}

# binkd's hold file of a node, or undef when its domain has no outbound in the set-up.
sub hold_file {
    my ($setup, $address) = @_;
    my $domain = Quellnet::Config::domain_named($setup, $address->{domain});
    return unless defined $domain && defined $domain->{outbound};
    return Quellnet::HoldFile::hold_file($domain->{outbound}, $domain->{zone},
        Quellnet::Config::binkd_address($address));
}

# Whether the node's hold file lies behind a symbolic link under its outbound (a point's
# directory or another zone's outbound): removing it could remove a file elsewhere.
sub through_link {
    my ($setup, $address, $file) = @_;
    my $domain = Quellnet::Config::domain_named($setup, $address->{domain});
    my $hold = hold_file($setup, $address);
    return 0 unless defined $hold && $file eq $hold;
    return Quellnet::Hold::through_link($file, $domain->{outbound});
}

# The flag directory's text, as the hook reads it from the set-up.
sub flags_text {
    my ($setup) = @_;
    return Quellnet::Name::setting({quellnet_flags => $setup->{flags}}, 'quellnet_flags');
}

# The set-up's flag directory, as the hook reads and judges it for binkd's user (uid)
# (Quellnet::Directory::flag_directory).
sub flag_directory {
    my ($setup, $uid) = @_;
    return Quellnet::Directory::flag_directory(flags_text($setup), $uid);
}

# Which spool directories, the flag directory and the outbounds given, the command reads and
# removes in, as {directory => 'yes', 'missing' or 'refused'}, each refused one said once. As
# binkd's user, every one that is there; only flags that hold are listed, so not in a flag
# directory that others can write. As root (binkd's user is root), only those that no one else
# could write or replace, a group's members included; a point's directory and another zone's
# outbound then lie in one that only root can change. One that binkd's user can't enter (such as
# a link to a directory it can't reach) is refused too: taking it for missing would leave its
# files unsaid. Returns the map and how many were refused.
sub directories {
    my ($setup, $flags, $removing, @outbounds) = @_;
    my %enter;
    my $refused = 0;
    my @judged = (['the flag directory', $flags->{directory}, @{$flags->{state}}],
        map { ['the outbound', $_, Quellnet::Directory::directory_state($_, $setup->{binkd_uid})] }
        @outbounds);
    for (@judged) {
        my ($what, $directory, @state) = @{$_};
        next if exists $enter{$directory};
        my $there = stat $directory;
        my $gone = !$there && $!{ENOENT};
        my $why = $there ? 'it is not a directory' : "$!";
        if ($state[0] eq 'missing' && !$gone) {
            $enter{$directory} = 'refused';
            $refused++;
            print {*STDERR} $removing
                ? "quellnet-holds: cannot enter $what $directory: $why, so nothing in it is removed\n"
                : "quellnet-holds: warning: cannot enter $what $directory: $why, so nothing in it"
                . " is listed\n";
            next;
        }
        my $ok = $setup->{as_root} ? $state[0] eq 'ok'
            : $state[0] ne 'unsafe' || $removing || $what ne 'the flag directory';
        $enter{$directory} = $state[0] eq 'missing' ? 'missing' : $ok ? 'yes' : 'refused';
        next unless $enter{$directory} eq 'refused';
        $refused++;
        my $text = Quellnet::Directory::state_text($what, $directory, @state);
        if (!$setup->{as_root}) {
            print {*STDERR} "quellnet-holds: warning: $text, so its flags hold nothing\n";
        } elsif ($removing) {
            print {*STDERR} "quellnet-holds: $text, and binkd's user is root, so nothing in it"
                . " is removed\n";
        } else {
            print {*STDERR} "quellnet-holds: warning: $text, and binkd's user is root, so nothing"
                . " in it is listed\n";
        }
    }
    return (\%enter, $refused);
}

# Whether the command reads and removes in the outbound of the address's domain.
sub enters_outbound {
    my ($setup, $address) = @_;
    my $domain = Quellnet::Config::domain_named($setup, $address->{domain});
    return defined $domain && defined $domain->{outbound}
        && ($setup->{enter}{$domain->{outbound}} || '') eq 'yes';
}

# Whether neither the flag directory nor the outbound of the address's domain was refused.
sub none_refused {
    my ($setup, $address) = @_;
    my $domain = Quellnet::Config::domain_named($setup, $address->{domain});
    return !grep { defined && ($setup->{enter}{$_} || '') eq 'refused' }
        $setup->{flag_directory}{directory}, defined $domain ? $domain->{outbound} : undef;
}

# The node's hold file where the listing reads it: in an outbound it enters, with no symbolic
# link on its way there (said when $tell), else undef.
sub readable_hold_file {
    my ($setup, $address, $tell) = @_;
    my $file = hold_file($setup, $address);
    return unless defined $file && enters_outbound($setup, $address);
    return $file unless through_link($setup, $address, $file);
    print {*STDERR} "quellnet-holds: warning: not reading $file: a symbolic link on the path\n"
        if $tell;
    return;
}

# When a flag holds until, by the hook's rules (a regular file of one name, not dated ahead,
# younger than an hour), or undef when it holds nothing. A flag in a directory that others may
# write holds nothing either.
sub flag_until {
    my ($flag, $now, $safe) = @_;
    return unless $safe && defined $flag;
    my ($time) = Quellnet::Name::flag_time($flag);
    return Quellnet::Name::live_until($time, $now);
}

# When binkd's hold file holds until, or undef when its time has passed.
sub file_until {
    my ($file, $now) = @_;
    return unless defined $file;
    my $time = Quellnet::Hold::hold_time($file);
    return $time > $now ? $time : undef;
}

# Says once, as a warning, why a directory is not read, and counts it in the set-up: the
# listing that reads no directory says that no node is held only when it could read them all.
sub not_read {
    my ($setup, $directory, $text) = @_;
    return if $setup->{unread_said}{$directory}++;
    print {*STDERR} "quellnet-holds: warning: $text\n";
    $setup->{unread}++;
    return;
}

# The files of a directory whose names match, with the directory in front; () for a directory
# that isn't there, or can't be read, which is said.
sub files_in {
    my ($setup, $directory, $pattern) = @_;
    opendir my $dir, $directory or do {
        return () if $!{ENOENT} || $!{ENOTDIR};
        not_read($setup, $directory,
            "cannot read the directory $directory: $!, so nothing in it is listed");
        return ();
    };
    my @names = sort grep { /$pattern/ } readdir $dir;
    closedir $dir;
    return map { "$directory/$_" } @names;
}

# Every hold file in the outbound of a domain: the default zone's, its points', and those of the
# outbounds of other zones next to it. A point's directory or another zone's outbound that is a
# symbolic link is not read through, and said.
sub outbound_files {
    my ($setup, $outbound) = @_;
    my ($parent, $base) = $outbound =~ m{\A(.*)/([^/]+)\z}s ? ($1, $2) : ('.', $outbound);
    $parent = '/' if $parent eq '';
    my @outbounds = ($outbound, grep { real_directory($setup, $_) }
        files_in($setup, $parent, qr/\A\Q$base\E\.[0-9a-f]{3}\z/i));
    my @files;
    for my $directory (@outbounds) {
        my @entries = files_in($setup, $directory, qr/\A[0-9a-f]{8}\.(?:hld|pnt)\z/i);
        push @files, grep { /\.hld\z/i } @entries;
        push @files, files_in($setup, $_, qr/\A[0-9a-f]{8}\.hld\z/i)
            for grep { /\.pnt\z/i && real_directory($setup, $_) } @entries;
    }
    return @files;
}

# Whether a path is a directory itself, not a symbolic link; a link is said.
sub real_directory {
    my ($setup, $path) = @_;
    return 0 unless lstat $path;
    return -d _ if !-l _;
    not_read($setup, $path, "not reading $path: a symbolic link");
    return 0;
}

# binkd's hold file name backwards: the address that a hold file in the outbound of a domain is
# binkd's hold file of, or undef. Only a file that a lift of that address removes is taken. The
# rule is the hook's (Quellnet::HoldFile), with the domain's name added.
sub hold_file_address {
    my ($setup, $domain, $file) = @_;
    my $address = Quellnet::HoldFile::hold_file_address($domain->{outbound}, $domain->{zone}, $file)
        or return;
    return {%{$address}, domain => $domain->{name}};
}

# Removes the flag and hold file of each node; says what went and what could not. Returns
# whether every file could be removed.
sub lift {
    my ($setup, $nodes) = @_;
    my $setting = $setup->{flag_directory};
    my $in_flags = ($setup->{enter}{$setting->{directory}} || '') eq 'yes';
    my $all_gone = 1;
    for my $address (@{$nodes}) {
        my $name = Quellnet::Config::binkd_address($address);
        my $in_outbound = enters_outbound($setup, $address);
        my @files = grep { defined && (lstat($_) || !$!{ENOENT}) }
            $in_flags ? Quellnet::Name::flag_path($setting->{text}, Quellnet::Name::address($name))
                : undef,
            $in_outbound ? hold_file($setup, $address) : undef;
        my @removed;
        for my $file (@files) {
            if (through_link($setup, $address, $file)) {
                print {*STDERR} "quellnet-holds: not removing $file: a symbolic link on the path\n";
                $all_gone = 0;
            } elsif (unlink $file) {
                push @removed, $file;
            } else {
                print {*STDERR} "quellnet-holds: cannot remove $file: $!\n";
                $all_gone = 0;
            }
        }
        if (@removed) {
            print "$name: removed ", join(' and ', @removed), "\n";
        } elsif (!@files && none_refused($setup, $address)) {
            print "$name: not held\n";
        }
    }
    return $all_gone;
}

1;

__END__

=head1 NAME

Quellnet::Spool - binkd's user, the spool directories and the lift, for quellnet-holds

=head1 SYNOPSIS

    $setup->{binkd_uid} = Quellnet::Spool::binkd_uid($setup, $user);
    $setup->{flag_directory} = Quellnet::Spool::flag_directory($setup, $setup->{binkd_uid});
    my ($enter, $refused) = Quellnet::Spool::directories($setup, $setup->{flag_directory}, 1,
        @outbounds);
    $setup->{enter} = $enter;
    my $all_gone = Quellnet::Spool::lift($setup, \@nodes);

=head1 DESCRIPTION

C<binkd_uid> finds binkd's user. C<directories> judges the flag directory and the outbounds and
says which of them the command enters. C<lift> removes the flag and binkd's hold file of each
node given. The other functions give the files: C<hold_file> for a node,
C<hold_file_address> for a file, C<outbound_files> for an outbound, C<flag_until> and
C<file_until> for the time a file holds until.

The set-up is the hash that L<Quellnet::Config> read. The caller owns it. The functions keep
what they learn in it: C<enter>, and C<unread>, the number of directories that could not be
read, each said once on standard error.

=head1 FUNCTIONS

C<binkd_uid(SETUP, USER)>, C<flag_directory(SETUP, UID)>,
C<directories(SETUP, FLAGS, REMOVING, OUTBOUNDS...)>, C<lift(SETUP, NODES)>,
C<hold_file(SETUP, ADDRESS)>, C<hold_file_address(SETUP, DOMAIN, FILE)>,
C<outbound_files(SETUP, OUTBOUND)>, C<flag_until(FLAG, NOW, SAFE)>, C<file_until(FILE, NOW)>.

=head1 SEE ALSO

L<quellnet-holds(1)>

=cut
