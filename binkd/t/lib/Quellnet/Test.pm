package Quellnet::Test;

# What the tests of quellnet-holds' modules share: files written and read whole, what a piece of
# code says on standard error, a process of its own for a case, and the hook's modules loaded.
use strict;
use warnings;
use Cwd qw(realpath);
use Exporter qw(import);
use File::Basename qw(dirname);

our $VERSION = '1.5.0';
our @EXPORT_OK = qw(write_file slurp said child load_hook);

# write_file(PATH, TEXT): PATH holds TEXT alone; returns PATH.
sub write_file {
    my ($path, $text) = @_;
    open my $out, '>', $path or die "$path: $!";
    print {$out} $text;
    close $out or die "$path: $!";
    return $path;
}

# slurp(PATH): what PATH holds, whole.
sub slurp {
    my ($path) = @_;
    open my $in, '<', $path or die "$path: $!";
    local $/ = undef;
    my $text = <$in>;
    close $in or die "$path: $!";
    return $text;
}

# said(CODE): what CODE prints on standard error, one line each, and its result.
sub said {
    my ($code) = @_;
    open my $errors, '>', \my $text or die;
    my @result = do { local *STDERR = $errors; $code->() };
    close $errors or die;
    return ([split /\n/, defined $text ? $text : ''], @result);
}

# child(CODE): what CODE returns, run in a child process, which may give up root for good; "died:
# " and the error when it dies.
sub child {
    my ($code) = @_;
    my $pid = open my $from, '-|';
    die "fork: $!" unless defined $pid;
    if (!$pid) {
        my $text = eval { $code->() };
        print defined $text ? $text : "died: $@";
        require POSIX;
        POSIX::_exit(0);
    }
    my $text = do { local $/ = undef; <$from> };
    close $from;
    return $text;
}

# load_hook(): the hook's modules of this tree loaded, as quellnet-holds loads them: the
# command's modules take the rules of names, paths and holds from them.
sub load_hook {
    my $lib = realpath(dirname(realpath(__FILE__)) . '/../../../lib');
    for my $module (qw(Name Directory HoldFile Hold)) {
        my $file = "Quellnet/$module.pm";
        local @INC = ($lib);
        require $file;
    }
    return;
}

1;

__END__

=head1 NAME

Quellnet::Test - what the tests of quellnet-holds' modules share

=head1 FUNCTIONS

C<write_file(PATH, TEXT)>, C<slurp(PATH)>, C<said(CODE)>, C<child(CODE)>, C<load_hook()>.

=cut
