# Every $VERSION in binkd/ is the project's version: the command, the hook file, each module.
package main;

use strict;
use warnings;
use Cwd qw(realpath);
use FindBin ();
use File::Find qw(find);
use Test::More;
use lib "$FindBin::Bin/lib";
use Quellnet::Test qw(slurp);

my $binkd = realpath("$FindBin::Bin/..");
my $cmake = "$binkd/../CMakeLists.txt";

my ($project) = slurp($cmake) =~ /^project\(quellnet VERSION ([0-9.]+)/m;
ok(defined $project, "the project's version in CMakeLists.txt") or BAIL_OUT('no version');

# The files that must have a version, and every other Perl file of binkd/ that sets one.
my @files = ("$binkd/quellnet-holds", "$binkd/quellnet.pl");
find({no_chdir => 1, wanted => sub { push @files, $_ if /\.pm\z/ && -f }}, "$binkd/lib", "$binkd/t");
my %must = map { $_ => 1 } "$binkd/quellnet-holds", "$binkd/quellnet.pl",
    grep { m{\A\Q$binkd\E/lib/} } @files;
ok(keys %must >= 6, 'the command, the hook file and the modules found (' . keys(%must) . ')');
for my $file (sort @files) {
    my $name = $file =~ s{\A\Q$binkd\E/}{}r;
    my $text = slurp($file) =~ s/^__END__\n.*//msr;
    my @set = $text =~ /^[^#\n]*\$VERSION\s*=[^\n]*/mg;
    next if !@set && !$must{$file};
    is(scalar @set, 1, "$name sets \$VERSION once");
    my ($version) = map { /\Aour \$VERSION = '([^']*)';\z/ ? $1 : $_ } @set;
    is($version, $project, "$name is version $project");
}

done_testing();
1;
