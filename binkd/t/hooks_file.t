# The binkd hook file and its modules together: what the daemon loads, from where, of which version.
package main;

use strict;
use warnings;
use Cwd qw(realpath);
use File::Copy qw(copy);
use File::Temp qw(tempdir);
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Test qw(write_file slurp);

my $top = realpath("$FindBin::Bin/../..");
my $hook = "$top/binkd/quellnet.pl";
my $lib = "$top/binkd/lib";
my @modules = qw(Directory Failure Hold HoldFile Name Runner Start);
my $work = tempdir(CLEANUP => 1);

# perl_out(PROGRAM, ARGUMENTS...): what a Perl program prints, its standard error with it.
sub perl_out {
    my ($program, @arguments) = @_;
    open my $perl, '-|', $^X, '-e', "open STDERR, '>&', \\*STDOUT; $program", @arguments
        or die "$^X: $!";
    local $/ = undef;
    my $out = <$perl>;
    close $perl;
    return defined $out ? $out : '';
}

# As binkd loads it: its Log and its settings are there. What is then in the process is what
# every session's copy of the daemon carries.
my $as_binkd = 'sub Log { print "log $_[0] $_[1]\n" } our %config = (quellnet_flags => $ARGV[1]);'
    . ' require $ARGV[0];';
my $loaded = ' print join(q{ }, map { "$_=$INC{$_}" } sort keys %INC), "\n";';

# ---- what is loaded, and from where ----

mkdir "$work/flags" or die;
chmod oct 750, "$work/flags" or die;
is(perl_out($as_binkd . $loaded, $hook, "$work/flags"),
    "$hook=$hook Quellnet/Name.pm=$lib/Quellnet/Name.pm strict.pm=$INC{'strict.pm'}\n",
    'loaded by binkd, the daemon holds the hook, strict and Quellnet::Name, no more');
is(perl_out('require $ARGV[0];' . $loaded, $hook), "$hook=$hook strict.pm=$INC{'strict.pm'}\n",
    'loaded outside binkd, the hook loads no module but strict');
# The start checks ran, in a child: the daemon logs their lines, and holds none of their modules.
is(perl_out('sub Log { print "log $_[0] $_[1]\n" } our %config = (quellnet_flags => $ARGV[1],'
    . ' quellnet_when => q{never}); require $ARGV[0];'
    . ' print join(q{ }, grep { /Start|Directory|POSIX/ } sort keys %INC), "|$$\n";', $hook,
    "$work/flags") =~ s/\|\d+\n\z/|\n/r,
    "log 1 quellnet: perl-var quellnet_when never is not failed, session or both; failed is used\n|\n",
    'the start checks said in the daemon, their modules left in the child');
# A call to a node without a flag loads nothing more; one whose flag is there loads the hold.
my $node_call = 'our $addr = q{2:5020/2@fidonet}; on_call();'
    . ' print join(q{ }, grep { m{\AQuellnet/} } sort keys %INC), "\n";';
is(perl_out($as_binkd . $node_call, $hook, "$work/flags"), "Quellnet/Name.pm\n",
    'a call to a node without a flag: nothing more loaded');

# Neither PERL5LIB nor @INC's own directories give the hook a module: only lib next to it does.
mkdir "$work/planted" or die;
mkdir "$work/planted/Quellnet" or die;
for my $module (@modules) {
    open my $out, '>', "$work/planted/Quellnet/$module.pm" or die;
    print {$out} "package Quellnet::$module; our \$VERSION = '1.5.0'; print qq{planted\\n}; 1;\n";
    close $out or die;
}
{
    local $ENV{PERL5LIB} = "$work/planted";
    my $out = perl_out("unshift \@INC, q{$work/planted};" . $as_binkd . $node_call, $hook,
        "$work/flags");
    unlike($out, qr/planted/, 'a module in PERL5LIB or @INC is not loaded');
    is($out, "Quellnet/Name.pm\n", 'the hook\'s own is');
}

# The modules are found from the hook file's real place: a link to it elsewhere, a relative path.
symlink $hook, "$work/linked.pl" or die;
like(perl_out($as_binkd . $loaded, "$work/linked.pl", "$work/flags"),
    qr{ Quellnet/Name\.pm=\Q$lib\E/Quellnet/Name\.pm }, 'through a link to the hook');
{
    chdir "$top/binkd" or die;
    like(perl_out($as_binkd . $loaded, './quellnet.pl', "$work/flags"),
        qr{ Quellnet/Name\.pm=\Q$lib\E/Quellnet/Name\.pm }, 'by a relative path');
    chdir $work or die;
}

# ---- a module of another version ----

# A copy of the hook and its modules, one module of another version, or missing: a hook in memory
# runs no module that is not its own version. Each case: the module changed, how (a version, or
# undef: gone), the lines that a call to a held node logs, what on_call returns, and whether the
# start checks, which need the directory rule too, log the same line before.
my $held_call = 'our %domain = (fidonet => {path => $ARGV[2], dir => q{out}, defzone => 2});'
    . ' our $addr = q{2:5020/2@fidonet}; print "on_call ", on_call(), "\n";';
my $refusal = 'is version 9.9.9, not the hook\'s 1.5.0: binkd must be reloaded or restarted to'
    . ' load the new hook, and nothing is held until then';
my @versions = (
    ['Hold', '9.9.9', ["log 1 quellnet: COPY/lib/Quellnet/Hold.pm $refusal"], 1],
    ['Directory', '9.9.9', ["log 1 quellnet: COPY/lib/Quellnet/Directory.pm $refusal"], 1,
        'start'],
    ['Name', '9.9.9', ["log 1 quellnet: COPY/lib/Quellnet/Name.pm $refusal"], 1],
    ['Hold', undef, ['log 1 quellnet: cannot load COPY/lib/Quellnet/Hold.pm: Can\'t locate'
        . ' Quellnet/Hold.pm in @INC; binkd must be reloaded or restarted with the hook and its'
        . ' modules in place, and nothing is held until then'], 1],
    ['Hold', '1.5.0', ['log 1 quellnet: 2:5020/2@fidonet is held until UNTIL by FLAG; binkd holds'
        . ' it by COPY/out/139c0002.hld'], 0],
);
my $copies = 0;
for (@versions) {
    my ($module, $version, $wanted, $result, $at_start) = @{$_};
    my $copy = "$work/copy" . ++$copies;
    mkdir $_ or die for $copy, "$copy/lib", "$copy/lib/Quellnet", "$copy/flags", "$copy/out";
    chmod oct 750, "$copy/flags" or die;
    copy($hook, "$copy/quellnet.pl") or die;
    for my $name (@modules) {
        next if $name eq $module && !defined $version;
        my $text = slurp("$lib/Quellnet/$name.pm");
        $text =~ s/^our \$VERSION = '[^']*';$/our \$VERSION = '$version';/m or die
            if $name eq $module;
        write_file("$copy/lib/Quellnet/$name.pm", $text);
    }
    my $flag = perl_out("use lib q{$lib}; use Quellnet::Name;"
        . ' print Quellnet::Name::flag_path($ARGV[0], q{2:5020/2.0})', "$copy/flags");
    write_file($flag, '');
    my $case = defined $version ? "Quellnet::$module $version" : "no Quellnet::$module";
    my @lines = split /\n/, perl_out($as_binkd . $held_call, "$copy/quellnet.pl", "$copy/flags",
        $copy);
    is(pop @lines, "on_call $result", "$case: on_call returns $result");
    my @time = localtime((stat $flag)[9] + 3600);
    my $until = sprintf '%02d/%02d %02d:%02d:%02d', $time[3], $time[4] + 1, @time[2, 1, 0];
    is_deeply(\@lines, [map { s/COPY/$copy/gr =~ s/FLAG/$flag/r =~ s/UNTIL/$until/r }
        $at_start ? @{$wanted} : (), @{$wanted}],
        "$case: what it says");
    is(-e "$copy/out/139c0002.hld" ? 1 : 0, 1 - $result,
        "$case: " . ($result ? 'no hold file written' : 'the hold file written'));
}

# ---- the hook's code and the modules' run with every warning on, without warnings.pm ----

my @warners = ( # file | code that warns in it
    ['quellnet.pl', "require q{$hook}; quellnet_lib_of(undef);"],
    map { ["lib/Quellnet/$_->[0].pm", "use lib q{$lib}; use Quellnet::$_->[0]; $_->[1];"] }
        ['Name', 'Quellnet::Name::address(undef)'],
        ['Directory', 'Quellnet::Directory::lexical_up(undef)'],
        ['Failure', 'Quellnet::Failure::failure_holds({}, q{x}, q{})'],
        ['Hold', 'Quellnet::Hold::through_link(undef, q{/o})'],
        ['HoldFile', 'Quellnet::HoldFile::hold_file(undef, 2, q{1:2/3})'],
        ['Runner', 'Quellnet::Runner::reap(undef, 0)'],
);
for (@warners) {
    my ($file, $code) = @{$_};
    like(perl_out("no warnings; \$SIG{__DIE__} = sub { exit }; $code"),
        qr/\A(?:Use of uninitialized value|Argument "x" isn't numeric)[^\n]* at \Q$top\E\/binkd\/\Q$file\E line \d+/,
        "$file warns");
}
# Each module turns them on so, and loads no warnings.pm into binkd.
for my $module (@modules) {
    my $text = slurp("$lib/Quellnet/$module.pm");
    like($text, qr/^BEGIN \{ \$\{\^WARNING_BITS\} = "\\x55" x 64 \}/m, "Quellnet::$module: every warning on");
    unlike($text, qr/^\s*use warnings/m, "Quellnet::$module: no warnings.pm");
}

# The hook waits for its start checks' child with EINTR, which it does not load Errno for.
require Errno;
require $hook; # outside binkd: nothing runs at load
is(quellnet_eintr(), Errno::EINTR(), "EINTR is Errno's");

# ---- the names the documents show are the module's ----

# The README's log lines and commands, the guide's, and the page's "gives" examples.
unshift @INC, $lib;
require Quellnet::Name;
my %shown; # document => [address, name]...
for my $document (qw(README.md README.ru.md binkd/README binkd/README.ru docs/quellnet.1.in)) {
    my $text = slurp("$top/$document");
    $text =~ s/\n\s+/ /g; # lines wrapped in the guide's log examples
    while ($text =~ m{(\d+:\d+/\d+(?:\.\d+)?)(?:\@\w+)?:?\s(?:is\sheld\suntil|held\suntil|removed|gives)\s
        [^\n]*?\b([0-9a-f]{8})\.hat\b}gx) {
        push @{$shown{$document}}, [$1, $2];
    }
    ok($shown{$document}, "$document shows flag names");
}
for my $document (sort keys %shown) {
    for (@{$shown{$document}}) {
        my ($address, $name) = @{$_};
        is(Quellnet::Name::flag_name(Quellnet::Name::address($address)), $name,
            "$document: $address, $name");
    }
}

done_testing();
1;
