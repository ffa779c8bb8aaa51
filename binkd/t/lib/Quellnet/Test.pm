package Quellnet::Test;

# What the tests in t share: files written and read whole, what a piece of code says on standard
# error, a process of its own for a case, the hook's modules loaded, and stand-ins for the tool.
use strict;
use warnings;
use Cwd qw(realpath);
use Exporter qw(import);
use File::Basename qw(dirname);

our $VERSION = '1.5.0';
our @EXPORT_OK = qw(write_file slurp said child in_child load_hook write_tool runs_of case_spool);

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

# write_tool(DIRECTORY, NAME, BODY): a stand-in for the tool in Perl, its path. It keeps each
# run's arguments, joined by |, one run a line, in NAME.runs.
sub write_tool {
    my ($directory, $name, $body) = @_;
    my $path = "$directory/$name";
    open my $out, '>', $path or die "$path: $!";
    print {$out} "#!$^X\nuse strict;\nuse warnings;\n", 'open my $runs, q{>>}, "$0.runs" or die;',
        "\nprint {\$runs} join(q{|}, \@ARGV), qq{\\n};\nclose \$runs;\n$body\n";
    close $out or die;
    chmod oct 755, $path or die;
    return $path;
}

# runs_of(TOOL): the runs of a stand-in since the last look, its arguments joined by |.
sub runs_of {
    my ($tool) = @_;
    my @runs;
    if (open my $in, '<', "$tool.runs") {
        chomp(@runs = <$in>);
        close $in;
        unlink "$tool.runs";
    }
    return wantarray ? @runs : scalar @runs;
}

# in_child(CODE): CODE run in a process of its own, as binkd runs the hooks of each call in one,
# given a logger that it may hand on: nothing a case does stays for the next. The lines logged,
# "LEVEL TEXT", and what CODE returned, last, as "result VALUE".
sub in_child {
    my ($code) = @_;
    pipe my $from, my $to or die;
    my $pid = fork;
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
        close $from;
        my @logged;
        my $result = $code->(sub { push @logged, "$_[0] $_[1]"; return 1 });
        print {$to} map({ "$_\n" } @logged), 'result ', defined $result ? $result : 'undef', "\n";
        close $to;
        require POSIX;
        POSIX::_exit(0);
    }
    close $to;
    chomp(my @lines = <$from>);
    close $from;
    waitpid $pid, 0;
    return @lines;
}


# case_spool(DIR, CONFIG, DOMAIN, SETTINGS...): a case's own spool, DIR/flags and the outbound
# DIR/out of fidonet, whose default zone is 2. The hashes CONFIG and DOMAIN then name them, with
# SETTINGS added to CONFIG. Returns DIR.
sub case_spool {
    my ($dir, $config, $domain, %settings) = @_;
    mkdir $dir or die "$dir: $!";
    mkdir "$dir/$_" or die "$dir/$_: $!" for qw(flags out);
    %{$config} = (quellnet_flags => "$dir/flags", %settings);
    %{$domain} = (fidonet => {path => $dir, dir => 'out', defzone => 2});
    return $dir;
}

1;

__END__

=head1 NAME

Quellnet::Test - what the tests in t share

=head1 FUNCTIONS

C<write_file(PATH, TEXT)>, C<slurp(PATH)>, C<said(CODE)>, C<child(CODE)>, C<in_child(CODE)>,
C<load_hook()>, C<write_tool(DIRECTORY, NAME, BODY)>, C<runs_of(TOOL)>,
C<case_spool(DIR, CONFIG, DOMAIN, SETTINGS...)>.

=cut
