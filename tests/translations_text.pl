#!/usr/bin/perl
# The parts of a plain text or Markdown file that tests/translations.sh compares between a
# document and its translation, one part a run. headings and blocks are run under -CSD, as the
# documents are UTF-8 and a title's length is counted in characters.
#   headings FILE  each heading underlined with = or -, as "= TITLE" or "- TITLE"; a line "TITLE:
#                  underline of N characters" when the underline's length is not the title's
#   blocks FILE    the lines of its indented blocks, as the shell function blocks describes
#   tables FILE    the shape of each Markdown table, as "COLUMNS columns, ROWS rows"
# Usage: perl [-CSD] translations_text.pl headings|blocks|tables FILE
use strict;
use warnings;

my %parts = (headings => \&headings, blocks => \&blocks, tables => \&tables);
my ($part, $file) = @ARGV;
die "usage: translations_text.pl headings|blocks|tables FILE\n"
    unless defined $part && $parts{$part} && defined $file;
open my $in, '<', $file or die "$file: $!\n";
my @lines = <$in>;
close $in or die "$file: $!\n";
$parts{$part}->(@lines);

sub headings {
    my (@lines) = @_;
    my $last;
    for (@lines) {
        if (defined $last && $last =~ /\S/ && $last !~ /^\s/ && /^(=+|-+)$/) {
            my $title = $last;
            chomp $title;
            my $line = $1;
            print substr($line, 0, 1), " $title\n";
            print "$title: underline of ", length $line, " characters\n"
                if length $line != length $title;
        }
        $last = $_;
    }
    return;
}

# A block's line without its comment, as a shell or cmd.exe drops it, and its trailing blanks.
sub code {
    my ($line) = @_;
    $line =~ s/(^|\s)#.*$//;
    $line =~ s/^(\s*)rem(\s.*)?$/$1rem/i;
    $line =~ s/\s+$//;
    return $line;
}

sub blocks {
    my (@lines) = @_;
    my (@block, $pad);
    my ($blanks, $blank) = (0, 0);
    # A block laid out in columns (a run of blanks inside a line) is a table, left out.
    my $flush = sub {
        print map { "$_\n" } @block unless grep { /\S {2,}\S/ } @block;
        @block = ();
        undef $pad;
        $blanks = 0;
    };
    for my $line (@lines) {
        local $_ = $line;
        chomp;
        if (defined $pad) {
            if (/^\s*$/) { $blanks++; next; }
            if (index($_, $pad) == 0) {
                push @block, ('') x $blanks, code(substr $_, length $pad);
                $blanks = 0;
                next;
            }
            $blank = $blanks > 0;
            $flush->();
        }
        if ($blank && /^( {4,})\S/) { $pad = $1; push @block, code(substr $_, length $pad); }
        $blank = /^\s*$/;
    }
    $flush->() if defined $pad;
    return;
}

sub tables {
    my (@lines) = @_;
    my ($columns, $rows) = ('', 0);
    for (@lines) {
        if (/^\|/) {
            if (/^\|(?:\s*:?-+:?\s*\|)+\s*$/) { $columns = () = /-+/g; } else { $rows++; }
            next;
        }
        print "$columns columns, $rows rows\n" if $rows;
        $rows = 0;
    }
    print "$columns columns, $rows rows\n" if $rows;
    return;
}
