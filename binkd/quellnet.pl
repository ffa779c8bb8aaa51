# QUELLNET holds for binkd's Perl hooks: set-up and settings (POD), then the hooks and the loader of their modules.

=head1 NAME

quellnet.pl - binkd hooks that hold a node's calls for an hour after the node failed us

=head1 SYNOPSIS

In F<binkd.cfg> (every C<perl-var> line is optional):

    perl-hooks /usr/share/quellnet/binkd/quellnet.pl
    perl-var quellnet_flags /var/spool/ftn/quellnet
    perl-var quellnet_masks "all !2:5020/999"
    perl-var quellnet_when failed
    perl-var quellnet_tool /usr/bin/quellnet

=head1 DESCRIPTION

This file makes binkd stop calling a node for an hour after a call to the node failed. A hold is
the state of a node that binkd doesn't call. The flag is an empty file in the flag directory,
which the B<quellnet> tool makes. binkd's hold file is the F<.hld> file in binkd's outbound.

When a call of ours fails through the remote or the way to it, the hook runs the tool, and the
tool makes the node's flag. The next time binkd is about to call the node, the hook writes
binkd's hold file and skips that call. binkd then makes no call to the node until the flag is an
hour old. The guide is F</usr/share/doc/quellnet/README.binkd>.

=head1 SETTINGS

=over

=item quellnet_flags

The flag directory. It is an absolute path, with or without a trailing C</>. A path followed by
C</.EXT> names the flags' extension; the default is C<.hat>. No component of the path may be
empty or C<.>, or begin with C<..>. The default is F</var/spool/ftn/quellnet>. The hook makes the
directory, mode 0750, when it is missing. The hook logs any other form when binkd starts, and
then holds nothing.

The hook uses no flag from a directory that another user could change. Another user is anyone but
binkd's user and root. Such a directory is one that another user owns, whatever its mode, or one
that others can write. A directory above it of that kind, or a link on its way, counts as well.
A sticky directory above, such as F</tmp>, doesn't count for the mode. A directory that its group
can write is logged as a warning. If binkd runs as root, such a directory is unsafe.

=item quellnet_masks

Address masks for the tool, separated by blanks. Quote a value of more than one mask. The default
is C<all>.

=item quellnet_when

C<failed> (the default), C<session> or C<both>, in any case. With C<failed>, the hook holds the
node that we called after a failure of the remote. With C<session>, the hook holds, after each
session, the remote's addresses whose passwords binkd checked in it.

=item quellnet_tool

The tool to run. The default is C<quellnet>, found on C<PATH>. The hook starts it with an
argument list, never through a shell.

=back

=head1 START CHECKS

The hook checks the settings and the flag directory when binkd loads this file. If binkd runs as
root, it checks each outbound as well. binkd loads the file at start. It loads it again in each
process that reloads an edited configuration (C<binkd -C>). The checks run in a child process,
which hands its lines to binkd's log and ends. If binkd runs as root, the hook writes no hold file
into an outbound that another user could write or replace. It then skips each call to a held node
itself.

=head1 MODULES

The hook's code is in modules in F<lib> next to this file's real place. Installed, that is
F</usr/share/quellnet/binkd/lib>. The hook loads L<Quellnet::Name> with this file. A call to a node
without a flag needs no other module. The hook loads L<Quellnet::Failure>, L<Quellnet::Hold>,
L<Quellnet::HoldFile>, L<Quellnet::Directory>, L<Quellnet::Runner> and L<Quellnet::Start> in the
process that first needs them. No other directory is searched for them. A module whose version is
not this file's is refused with one line at level 1, and nothing is held then. binkd loads a new
hook when it is reloaded or restarted.

=head1 WHICH FAILURES HOLD

A call that could not connect (refused, unreachable, timed out), and a session that the remote
broke off, reset or let time out, hold the node called. A busy answer (anyone can cause one), a
remote that refuses the session (a wrong password), is not the node we called or can't
authenticate as our node line asks (set-up faults, which a hold would hide for an hour), and a
session that failed on our side (a full inbound) hold nothing; each is logged at level 2.

=head1 LIFTING A HOLD

Remove the flag and binkd's hold file, or run C<quellnet-holds --lift ADDRESS>. A node can have
several hosts. When a later host answers in the same call, the hook lifts the hold that an earlier
host's failure raised. It does so even when the later host answers with a fault that holds
nothing, such as busy, another node or a refused session. A flag that the call did not raise
stays.

=head1 A SYSOP'S OWN HOOKS FILE

binkd loads one hooks file. Require this one at the top of yours, and call
C<quellnet_on_start>, C<quellnet_on_call>, C<quellnet_on_error> and C<quellnet_after_session>
from your hooks. A hook that your file does not define is ours. The start checks run once, when
the require loads this file.

=head1 SEE ALSO

L<quellnet(1)>, L<quellnet-holds(1)>, L<binkd(8)>, F</usr/share/doc/quellnet/README.binkd>.

=cut

package main; # binkd's variables and hooks, also when a sysop's file of another package requires us

use strict;
# No module besides: binkd loads this file into each poll it starts and into the daemon whose
# copy each session is. The hook's own modules, in lib next to this file, are loaded where they
# are used: Quellnet::Name at load, for a call to a node without a flag; the raise, the lift, the
# tool runner and the directory rule only in the process of a call that needs them. Every warning
# is on as "use warnings" turns them on, without warnings.pm and its 300 kB: a mask of every
# category, longer than any Perl's, is Perl's "all".
## no critic (RequireUseWarnings)
BEGIN { ${^WARNING_BITS} = "\x55" x 64 } ## no critic (RequireLocalizedPunctuationVars)

our $VERSION = '1.5.0';
my $hook_version = $VERSION; # a sysop's file that requires ours may set main's $VERSION later

# What binkd hands the hooks.
our ($addr, $where, $error, $rc, $call, $secure, @he, %node, %config, %domain);
our ($BAD_CALL, $BAD_MERR, $BAD_MBSY, $BAD_IO, $BAD_TIMEOUT, $BAD_AKA, $BAD_AUTH);

# What one call has done so far: binkd runs on_call, on_error and after_session of a call of ours
# in one process of its own. Quellnet::Hold keeps it here: called (the node), failure_held, claim
# (the flag this call raised where no live hold was), told (the causes logged).
my %quellnet_call = (told => {});

# Where the hook's lines go: binkd's Log; in the child that makes the start checks, a pipe.
my $quellnet_logger = sub { main::Log(@_) if defined &main::Log; return };

# ---- binkd's hooks ----

# binkd starts: settings it can't use, an unsafe flag directory and, for a binkd run as root, an
# outbound that another user could redirect are said once here.
sub quellnet_on_start {
    quellnet_start_checks();
    return 1;
}

# binkd is about to call a node: while the node's flag holds, binkd's own hold file is written
# so that binkd makes no further call until the hold ends, and this call is skipped. A node
# without a flag, nearly every call, costs one lstat.
sub quellnet_on_call {
    %quellnet_call = (called => $addr, failure_held => 0, claim => undef, told => {});
    return 1 unless defined $addr && quellnet_load('Name');
    my $flag = Quellnet::Name::flag_path(Quellnet::Name::setting(\%config, 'quellnet_flags'),
        Quellnet::Name::address($addr));
    my ($time) = defined $flag ? Quellnet::Name::flag_time($flag) : ();
    return 1 unless defined $time && quellnet_load('Hold');
    return Quellnet::Hold::honour_flag(quellnet_context(), $addr, $flag, $time);
}

# An error in a session or call: Quellnet::Failure sorts it, and raises or lifts the hold of a
# call of ours.
sub quellnet_on_error {
    my $called = $quellnet_call{called};
    my $node = defined $addr ? $addr : $called;
    my $ours = defined $called || defined $where && defined $BAD_CALL && $where == $BAD_CALL;
    return 1 unless defined $node && $ours && quellnet_load('Failure');
    Quellnet::Failure::after_error(quellnet_context(), $node, {CALL => $BAD_CALL,
        MERR => $BAD_MERR, MBSY => $BAD_MBSY, IO => $BAD_IO, TIMEOUT => $BAD_TIMEOUT,
        AKA => $BAD_AKA, AUTH => $BAD_AUTH}, $where, $error);
    return 1;
}

# A session ended. A call of ours that failed with no fault of the remote's named holds nothing;
# one that ended well lifts the hold an earlier host's failure claimed. With quellnet_when
# session, each address of the remote whose password binkd checked is held, and no other.
sub quellnet_after_session {
    my $node = defined $quellnet_call{called} ? $quellnet_call{called} : $addr;
    my $ours = $call && defined $node;
    if ($ours && $rc && $quellnet_call{failure_held}) {
        Quellnet::Hold::lift_claim(quellnet_context(), $node) if quellnet_load('Hold');
    } elsif ($ours && !$rc && !$quellnet_call{failure_held} && !%{$quellnet_call{told}}) {
        Quellnet::Failure::tell_cause(quellnet_context(), $node,
            "the session failed, and binkd named no fault of the remote's")
            if quellnet_load('Failure');
    }
    return 1 unless quellnet_load('Name');
    return 1 if Quellnet::Name::when_to_hold(\%config) eq 'failed';
    Quellnet::Hold::hold_session(quellnet_context(), $secure, \@he, \%node)
        if quellnet_load('Hold');
    return 1;
}

# Loaded as the perl-hooks file, these are binkd's hooks. Required from the top of a sysop's own
# file, which Perl compiled whole before this runs, the sysop's hooks stay as they are.
*main::on_start = \&quellnet_on_start unless defined &main::on_start;
*main::on_call = \&quellnet_on_call unless defined &main::on_call;
*main::on_error = \&quellnet_on_error unless defined &main::on_error;
*main::after_session = \&quellnet_after_session unless defined &main::after_session;

# What the hook's modules are handed besides their arguments: binkd's settings and outbounds,
# the logger, the loader, and this call's state, which stays the hook's.
sub quellnet_context {
    return {config => \%config, domain => \%domain, log => $quellnet_logger,
        load => \&quellnet_load, call => \%quellnet_call};
}

# ---- the modules ----

# The modules lie in lib next to this file's real place. Only a file given by a relative path,
# or a symbolic link to this file, needs Cwd's realpath (loaded then only); for any other path,
# lib next to it is the one next to the real file, as the kernel follows links on the way.
my $quellnet_lib = quellnet_lib_of(__FILE__);
sub quellnet_lib_of {
    my ($file) = @_;
    if ($file !~ m{\A/} || -l $file) {
        require Cwd;
        my $real = Cwd::realpath($file);
        $file = $real if defined $real;
    }
    my ($directory) = $file =~ m{\A(.*)/}s;
    return (defined $directory ? $directory : '.') . '/lib';
}

# Loads Quellnet::NAME, once in a process, and says whether it is there and of this hook's
# version. A module of another version is refused: binkd runs the hook it loaded until it is
# reloaded or restarted, and a newer module beside it would not be the one it was written with.
# The refusal, or why it can't be loaded, is logged once, and the caller holds nothing by it.
my %quellnet_loaded;
sub quellnet_load {
    my ($name) = @_;
    return $quellnet_loaded{$name} if exists $quellnet_loaded{$name};
    return $quellnet_loaded{$name} = 0 unless $name eq 'Name' || quellnet_load('Name');
    my $file = "Quellnet/$name.pm";
    # A local @INC of the hook's lib alone, not a require by absolute path: Perl then sets
    # $INC{$file} itself, and searches no other directory for it, neither PERL5LIB, nor its own
    # defaults, nor one that another user could write.
    my $loaded = eval {
        local @INC = ($quellnet_lib);
        require $file;
        1;
    };
    if (!$loaded) {
        my ($why) = split /\n/, "$@";
        $why = '' unless defined $why;
        $why =~ s/ \((?:you may need|\@INC contains).*//s;
        $quellnet_logger->(1, "quellnet: cannot load $quellnet_lib/$file: $why; binkd must be"
            . ' reloaded or restarted with the hook and its modules in place, and nothing is held'
            . ' until then');
        return $quellnet_loaded{$name} = 0;
    }
    my $version = "Quellnet::$name"->VERSION;
    $version = 'none' unless defined $version;
    if ($version ne $hook_version) {
        $quellnet_logger->(1, "quellnet: $INC{$file} is version $version, not the hook's"
            . " $hook_version: binkd must be reloaded or restarted to load the new hook, and"
            . ' nothing is held until then');
        return $quellnet_loaded{$name} = 0;
    }
    return $quellnet_loaded{$name} = 1;
}

# ---- the start checks ----

# What binkd's start says, once in each loading of this file: binkd runs it when it loads the
# file (at start, and in each of its processes that reloads an edited configuration, which calls
# no on_start), and on_start, or a sysop's on_start, when it is called. The checks run in a
# child, which hands its lines back through a pipe and ends: the daemon, whose copy each session
# is, never compiles the checks and the directory rule. binkd reaps no child before it has set
# its handler of SIGCHLD, and that handler only marks that one ended: the wait here is the one
# that reaps it.
my $quellnet_checked = 0;
sub quellnet_start_checks {
    return if $quellnet_checked++;
    return unless quellnet_load('Name');
    my $piped = pipe my $from_child, my $to_parent;
    my $pid = $piped ? fork : undef;
    if (!defined $pid) {
        quellnet_run_checks(); # no child to be had: the checks are made here
        return;
    }
    if ($pid == 0) {
        close $from_child;
        $quellnet_logger = sub { syswrite $to_parent, "$_[0] $_[1]\0"; return };
        quellnet_run_checks();
        close $to_parent;
        # Ends at once, as POSIX::_exit would, without its 5 ms of loading POSIX: exit would
        # return into binkd, and run its exit handlers.
        kill 'KILL', $$;
    }
    close $to_parent;
    my $lines = '';
    while (1) {
        my $got = sysread $from_child, $lines, 65_536, length $lines;
        last if defined $got && $got == 0;
        last if !defined $got && $! + 0 != quellnet_eintr();
    }
    close $from_child;
    waitpid $pid, 0;
    for my $line (split /\0/, $lines) {
        $quellnet_logger->($1, $2) if $line =~ /\A(\d+) (.*)\z/s;
    }
    return;
}

sub quellnet_run_checks {
    Quellnet::Start::start_checks({config => \%config, domain => \%domain,
        log => $quellnet_logger, load => \&quellnet_load}) if quellnet_load('Start');
    return;
}

# EINTR, as Linux and the BSDs number it, without loading Errno into the daemon; a test holds it
# to Errno's.
sub quellnet_eintr {
    return 4;
}

# Whether binkd loads this file: binkd's Log is there, and its settings are.
sub quellnet_in_binkd {
    return defined &main::Log && %config ? 1 : 0;
}

# Loaded by binkd, at start or after a reload of an edited configuration: the names, and their
# CRC table and the quellnet_when and quellnet_flags they read, which binkd's processes then
# share, and the start checks.
if (quellnet_in_binkd() && quellnet_load('Name')) {
    Quellnet::Name::crc_table();
    Quellnet::Name::when_to_hold(\%config);
    Quellnet::Name::flags_form(Quellnet::Name::setting(\%config, 'quellnet_flags'));
    quellnet_start_checks();
}

1;
