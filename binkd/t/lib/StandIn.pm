package StandIn;

# What the module tests share: stand-ins for the tool, and a process of its own for a case.
use strict;
use warnings;

our $VERSION = '1.5.0';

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

1;

__END__

=head1 NAME

StandIn - stand-ins for the quellnet tool, and a process for each case, for the module tests

=head1 FUNCTIONS

C<write_tool(DIRECTORY, NAME, BODY)>, C<runs_of(TOOL)>, C<in_child(CODE)>.

=cut
