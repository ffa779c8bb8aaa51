# Every line the binkd hook can log, read from its sources, stands in the guide's log lines, English
# and Russian, and every line there is one the hook can log; so does each text that quellnet-holds
# says.
package main;

use strict;
use warnings;
use FindBin ();
use lib "$FindBin::Bin/lib";
use Test::More;
use Quellnet::Test qw(slurp);

my $top = "$FindBin::Bin/../..";

# The hook's code, its POD gone, as a list of pieces: [string => QUOTE, TEXT] for each quoted
# string, [code => TEXT] between them; comments are dropped.
sub pieces {
    my ($source) = @_;
    $source =~ s/^=[a-z].*?^=cut\n//msg;
    my @pieces;
    my $code = '';
    while (length $source) {
        if ($source =~ s/\A(['"])((?:\\.|(?!\1)[^\\])*)\1//s) {
            push @pieces, [code => $code], [string => $1, $2];
            $code = '';
        } elsif ($source =~ s/\A(?<![\$\w])#[^\n]*//s || $source =~ s/\A(\$#|[^'"#]+|.)//s) {
            $code .= $1 if defined $1;
        }
    }
    push @pieces, [code => $code];
    return @pieces;
}

# A string of the hook's as a pattern: the text as it stands, each variable, escape or sprintf
# conversion in it as any text.
sub pattern_of {
    my ($quote, $text) = @_;
    my @parts = $quote eq "'" ? ($text =~ s/\\(['\\])/$1/gr)
        : split /(\$(?:\w+|!)(?:->)?(?:\{[^}]*\}|\[[^]]*\])*|\@\w+|\\[nrt]|\\.)/, $text;
    my $pattern = '';
    for my $part (@parts) {
        if ($part =~ /\A[\$\@]/) {
            $pattern .= '.+';
        } elsif ($part =~ /\A\\[nrt]\z/) {
            next;
        } elsif ($part =~ /\A\\(.)\z/s) {
            $pattern .= quotemeta $1;
        } else {
            $pattern .= join '.+', map { quotemeta } split /%[-0-9.]*[sdox]/, $part, -1;
        }
    }
    return $pattern;
}

# The hook file and its modules, every module but those of quellnet-holds: each line that any of
# them logs.
my @pieces = map { pieces(slurp($_)) } "$top/binkd/quellnet.pl",
    grep { !m{/(?:User|Config|Spool|Listing)\.pm\z} } glob "$top/binkd/lib/Quellnet/*.pm";

# Each Log call's message: its strings and the rest of its expression in order, each piece of the
# rest as any text. The guide leaves the "quellnet: " that begins each line out.
my @lines;
for my $i (0 .. $#pieces) {
    next unless $pieces[$i][0] eq 'code'
        && $pieces[$i][1] =~ /(?:main::Log|\$log->|\$quellnet_logger->|\{log\}->)\(\s*\d+\s*,\s*\z/;
    my ($pattern, $depth) = ('', 0);
    for my $piece (@pieces[$i + 1 .. $#pieces]) {
        if ($piece->[0] eq 'string') {
            $pattern .= $depth ? '.+' : pattern_of(@{$piece}[1, 2]);
            next;
        }
        my $end;
        for my $char (split //, $piece->[1]) {
            $depth++ if $char eq '(';
            $depth-- if $char eq ')';
            if ($depth < 0) { $end = 1; last; }
            $pattern .= '.+' if $char !~ /[\s.]/ && $pattern !~ /\.\+\z/;
        }
        last if $end;
    }
    $pattern =~ s/(?:\.\+)+/.+/g;
    $pattern =~ s/\Aquellnet\\:\\ //;
    push @lines, $pattern;
}
ok(@lines >= 20, 'the Log calls found (' . @lines . ')');

# The phrases that fill a line's variable parts (a cause, a why, what a directory is called), and
# those of the lines themselves: each string of two words or more. Only these are no message:
# binkd's own texts in the hook's table of I/O failures (each string followed by its sort, 'remote'
# or 'ours'), which a line shows only as its TEXT.
my %not_logged = map { $pieces[$_][2] => 1 } grep {
    $pieces[$_][0] eq 'string' && $pieces[$_ + 1][1] =~ /\A,\s*\z/
        && ($pieces[$_ + 2][2] // '') =~ /\A(?:remote|ours)\z/
} 0 .. $#pieces - 2;
ok(keys %not_logged >= 17, "binkd's texts in the hook's table are not its own phrases ("
    . keys(%not_logged) . ')');
my @phrases = map { pattern_of(@{$_}[1, 2]) =~ s/\Aquellnet\\:\\ //r }
    grep { $_->[0] eq 'string' && $_->[2] =~ /[a-z] +[a-z(]/i && !$not_logged{$_->[2]} } @pieces;
ok(@phrases >= 20, 'the phrases found (' . @phrases . ')');

# The guide's log lines: in its "Log lines" section, a table whose rows are each a line indented
# by four, with the lines indented by eight that go on with it, and under it what happened and
# what to do, indented by six.
sub guide_lines { my ($path) = @_; return section_lines($path, 'Log lines', 'Строки лога'); }

for my $guide ('binkd/README', 'binkd/README.ru') {
    my @guide = guide_lines("$top/$guide");
    ok(@guide > 20, "$guide: its log lines found (" . @guide . ')');
    for my $line (@lines) {
        ok((grep { /\A$line\z/ } @guide), "$guide has the line /$line/");
    }
    for my $phrase (@phrases) {
        ok((grep { /$phrase/ } @guide), "$guide has the phrase /$phrase/");
    }
    # and no line that the hook can't write: one left from an older hook, or mistyped
    for my $shown (@guide) {
        ok((grep { $shown =~ /\A$_\z/ } @lines), "$guide: the hook writes \"$shown\"");
    }
}

# What quellnet-holds says: each string of a die or print of its code, in its "What
# quellnet-holds says" section. Each run of two words or more between the string's variables
# stands in one of the section's lines.
sub section_lines {
    my ($path, @titles) = @_;
    my $title = join '|', map { quotemeta } @titles;
    my ($section) = slurp($path) =~ /\n(?:$title)\n-+\n(.*?)(?:\n\S[^\n]*\n-+\n|\z)/s
        or return ();
    my @found;
    for my $line (split /\n/, $section) {
        if ($line =~ /\A {4}(\S.*)\z/) {
            push @found, $1;
        } elsif ($line =~ /\A {8}(\S.*)\z/ && @found) {
            $found[-1] .= " $1";
        }
    }
    return @found;
}

# Its code has regular expressions with quotes in them, so it is not read as a whole. Each die,
# print or holds_usage (which prints its argument) is read from its keyword up to its semicolon,
# or up to the if, unless or for that ends the message, so that the strings of a condition are
# not taken. The statement's strings joined by "." read as one text; any other expression between
# them, like a variable in a string, stands for text that the code fills in.
# The code is the command's and its modules'. Their subs are read by their plain names: a call
# names a sub with its package or without, and the command's own subs that moved into a module
# had "holds_" in front.
my @modules = qw(User Config Spool Listing);
my $holds = join '', map { slurp($_) =~ s/^__END__\n.*//msr }
    "$top/binkd/quellnet-holds", map { "$top/binkd/lib/Quellnet/$_.pm" } @modules;
$holds = $holds =~ s/^\s*#.*\n//mgr =~ s/;[ \t]+#[^\n]*$/;/mgr
    =~ s/\b(?:Quellnet::\w+::|main::)(?=\w+\()//gr
    =~ s/\bholds_(?!usage\b|main\b|option_message\b)(\w+)/$1/gr;
my %body = $holds =~ /^sub (\w+) \{\n(.*?)^\}$/msg;
ok(keys %body >= 50, 'the subs of quellnet-holds found (' . keys(%body) . ')');

# As root, the walk to a configuration file fails with "cannot read FILE: ..." in many ways, but
# open_walked says each of them as one line, so that none tells what a root-only path
# holds. The walk's own "cannot read" texts are not said, while this stays so: its subs are
# called only by each other and by open_walked, which replaces each such error.
my @walk = qw(walk_open walk enter);
for my $name (@walk) {
    my @callers = grep { $body{$_} =~ /\b\Q$name\E\(/ } sort keys %body;
    my @others = grep { my $caller = $_; !grep { $_ eq $caller } @walk, 'open_walked' }
        @callers;
    ok(@callers && !@others, "$name is called only in the walk and by open_walked"
        . (@others ? " (also by @others)" : ''));
}
my $opening = $body{open_walked} // '';
my $walks = () = $opening =~ /\bwalk_open\(/g;
my $replaced = () = $opening =~ m{= \s* eval \s* \{ \s* walk_open\(\$file\) \s* \}; \s*
    if \s* \(!defined \s* \$\w+\) \s* \{ \s*
    die \s+ \$\@ \s+ unless \s+ \$\@ \s* =~ \s* /\\Acannot\ read\ /; \s*
    die \s+ "cannot\ read\ \$file:\ it\ is\ missing,\ or\ it\ can't\ be\ read\\n";}gx;
ok($walks && $replaced == $walks, "open_walked replaces each walk's \"cannot read\""
    . " ($replaced of $walks)");
my %unsaid = map { $_ => 1 } @walk;

# A double-quoted string's text, each variable, escape or sprintf conversion in it as a "\0".
sub said_text {
    my ($text) = @_;
    $text =~ s/\Aquellnet-holds: //;
    return "" if $text eq "";
    my @parts = split /(\$(?:\w+|[!\@])(?:->)?(?:\{[^}]*\}|\[[^]]*\])*|\@\{\[.*?\]\}
        |\@\w+(?:\[[^]]*\])?|\\[nrt]|%[-0-9.]*[sdo])/x, $text;
    # split leaves the text at the even places and what it cut at the odd ones
    return join "\0", map { $parts[$_ * 2] =~ s/\\(.)/$1/gr } 0 .. $#parts / 2;
}

my @said;
for my $name ('', sort keys %body) {
    my $code = $name eq '' ? $holds =~ s/^sub (\w+) \{\n.*?^\}$//msgr : $body{$name};
    while ($code =~ /\b(?:die|print|holds_usage)\b/g) {
        my ($message, $joined) = ('', 0);
        while (1) {
            if ($code =~ /\G"((?:\\.|[^"\\])*)"/gc) {
                $message .= ($joined ? '' : "\0") . said_text($1);
            } elsif ($code =~ /\G'((?:\\.|[^'\\])*)'/gc) {
                $message .= ($joined ? '' : "\0") . ($1 =~ s/\\(['\\])/$1/gr
                    =~ s/\Aquellnet-holds: //r);
            } elsif ($code =~ /\G\s*\.\s*(?=["'])/gc) {
                $joined = 1;
                next;
            } elsif ($code =~ /\G\s+/gc) {
                next;
            } elsif ($code =~ /\G(\w+)/gc) {
                last if $1 =~ /\A(?:if|unless|for|foreach)\z/;
                $message .= "\0";
            } elsif ($code =~ /\G;/gc || pos $code == length $code) {
                last;
            } else {
                $code =~ /\G./gcs;
                $message .= "\0";
            }
            $joined = 0;
        }
        next if $unsaid{$name} && $message =~ /\A\0*cannot read /;
        for my $run (split /\0/, $message) {
            $run =~ s/\A\s+|\s+\z//g;
            push @said, $run if $run =~ / / && $run =~ /\w\W+\w/;
        }
    }
}
ok(@said >= 30, 'the texts of quellnet-holds found (' . @said . ')');
for my $guide ('binkd/README', 'binkd/README.ru') {
    my @guide = section_lines("$top/$guide",
        $guide =~ /\.ru\z/ ? 'Что пишет quellnet-holds' : 'What quellnet-holds says');
    ok(@guide > 20, "$guide: the lines of quellnet-holds found (" . @guide . ')');
    for my $run (@said) {
        ok((grep { index($_, $run) >= 0 } @guide), "$guide has quellnet-holds' \"$run\"");
    }
}

done_testing();
1;
