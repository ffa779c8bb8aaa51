#!/usr/bin/env bash
# The Russian documents against their English originals: each is UTF-8; a man page has the same
# .TH, the same sections in the same order and the same example blocks byte for byte, and renders
# in UTF-8 with nothing said by mandoc, groff, man or lintian's man call; the binkd guide has the
# same headings in the same order; the README the same heading levels and tables of the same
# shape; in both, the same marked examples, the same indented blocks but tables, and every
# `command` of the original. Commands stay byte for byte, comments in them may be Russian. The
# checkout's files they point to exist. The examples themselves run where the originals' do:
# readme.sh takes every translation, holds.sh the Russian README's quellnet-holds examples.
# Usage: translations.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=examples.sh
. "$here/examples.sh"
enter_work_dir

# kind | English | Russian
pairs=(
    "manual|docs/quellnet.1.in|docs/ru/quellnet.1.in"
    "manual|docs/quellnet-holds.1.in|docs/ru/quellnet-holds.1.in"
    "guide|binkd/README|binkd/README.ru"
    "readme|README.md|README.ru.md"
)

# The Russian title of each English man page section.
declare -A russian=(
    [NAME]="ИМЯ" [SYNOPSIS]="ОБЗОР" [DESCRIPTION]="ОПИСАНИЕ" [OPTIONS]="ПАРАМЕТРЫ"
    [MASKS]="МАСКИ" [SELECTION]="ПОРЯДОК ПРОВЕРКИ МАСОК" ["THE FLAG"]="ФЛАГ" ["LIFTING A HOLD"]="СНЯТИЕ ХОЛДА"
    ["REPORT LINES"]="СТРОКИ ОТЧЁТА" [OUTPUT]="ВЫВОД" ["EXIT STATUS"]="КОД ВЫХОДА"
    [ERRORS]="СООБЩЕНИЯ ОБ ОШИБКАХ" [PATHS]="ПУТИ" [LIMITS]="ОГРАНИЧЕНИЯ" [FILES]="ФАЙЛЫ"
    [EXAMPLES]="ПРИМЕРЫ" ["SEE ALSO"]="СМОТРИТЕ ТАКЖЕ"
    ["What holds a node"]="Что держит узел на холде" ["Listing and lifting"]="Список и снятие холда"
    [Addresses]="Адреса" ["binkd's user"]="Пользователь binkd"
    ["READING THE CONFIGURATION"]="ЧТЕНИЕ КОНФИГУРАЦИИ" [SECURITY]="БЕЗОПАСНОСТЬ"
    ["Running as root"]="Запуск от root"
)

# same NAME EXPECTED ACTUAL: the two texts are the same; a difference is shown.
same() {
    if [ "$2" = "$3" ]; then
        pass
    else
        fail "$1" "$(diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -n 20)"
    fi
}

# ---- man pages ----

# th_fields PAGE: the words of the .TH line, one a line, as roff splits them.
th_fields() {
    perl -MText::ParseWords -ne 'if (/^\.TH /) { print "$_\n" for shellwords($_); exit }' "$1"
}

# sections PAGE: the .SH and .SS lines, their quotes dropped.
sections() {
    sed -n 's/^\.\(S[HS]\) \(.*\)$/\1 \2/p' "$1" | tr -d '"'
}

# example_blocks PAGE: the .EX/.EE and .nf/.fi blocks, with the comment line that marks each
# ('.\" example: NAME'), in order, each followed by a line "--".
example_blocks() {
    perl -CSD "$here/translations_text.pl" blocks "$1"
}

# configured PAGE: the page as the build configures it (the project's version, a date), in $work.
version=$(sed -n 's/^project(quellnet VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
configured() {
    local out
    out=$work/$(basename "$(dirname "$1")")-$(basename "$1" .in)
    sed -e "s/@PROJECT_VERSION@/$version/g" -e 's/@QUELLNET_DATE@/2026-12-22/g' "$1" >"$out"
    printf %s "$out"
}

check_manual() {
    local english=$1 translation=$2 name=$3 line want=() page said rendered packaged lang_dir
    same "$name: the .TH of $english but its last field" \
        "$(th_fields "$english" | head -n 5)" "$(th_fields "$translation" | head -n 5)"
    same "$name: the placeholders the build fills in" \
        "$(grep -o '@[A-Z_]*@' "$english" | sort -u)" "$(grep -o '@[A-Z_]*@' "$translation" | sort -u)"
    while IFS= read -r line; do
        if [ -z "${russian[${line#* }]+set}" ]; then
            fail "$name: a Russian title for section ${line#* } of $english" "add it to this test"
            continue
        fi
        want+=("${line%% *} ${russian[${line#* }]}")
    done < <(sections "$english")
    same "$name: the sections of $english, in order" \
        "$(printf '%s\n' "${want[@]}")" "$(sections "$translation")"
    same "$name: the example blocks of $english, byte for byte" \
        "$(example_blocks "$english")" "$(example_blocks "$translation")"
    # preconv and man-db's manconv read the page's encoding from its first line
    expect "$name: declares UTF-8 in its first line" \
        test "$(head -n 1 "$translation")" = '.\" -*- coding: UTF-8 -*-'

    page=$(configured "$translation")
    said=$(mandoc -Tlint "$page" 2>&1)
    expect "$name: mandoc -Tlint has nothing to say${said:+: $said}" test -z "$said"
    # groff's default device, ps, has no Cyrillic glyphs; a terminal's is utf8.
    said=$(groff -man -ww -z -K utf8 -T utf8 "$page" 2>&1)
    expect "$name: groff -ww has nothing to say${said:+: $said}" test -z "$said"
    said=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" 2>&1 >"$work/rendered")
    rendered=$(cat "$work/rendered")
    expect "$name: man -l has nothing to say${said:+: $said}" test -z "$said"
    expect "$name: man -l shows its Russian text (read as UTF-8)" \
        grep -qx "${russian[NAME]}" <<<"$rendered"
    expect "$name: man -l shows its name line" \
        grep -q "^ *$(basename "$translation" .1.in) - [^ -~]" <<<"$rendered"
    # As lintian runs man on a page installed as usr/share/man/ru/man1/PAGE.gz.
    lang_dir=$work/usr/share/man/ru
    mkdir -p "$lang_dir/man1"
    packaged=$lang_dir/man1/$(basename "$translation" .in).gz
    gzip -9n -c "$page" >"$packaged"
    said=$(cd "$lang_dir" && env -i PATH="$PATH" LC_ALL=C.UTF-8 MANWIDTH=120 MANROFFSEQ= \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$packaged" 2>&1 >/dev/null)
    expect "$name: man as lintian runs it has nothing to say${said:+: $said}" test -z "$said"
}

# ---- the guide and the README ----

# commands: stdin with each comment dropped (from a # that begins a line or follows a blank to
# the end of it; what follows a batch file's rem) and trailing blanks, so that a translation may
# say its comments in its own language but changes no command.
commands() {
    sed -E -e 's/(^|[[:space:]])#.*$//' -e 's/^([[:space:]]*)[Rr][Ee][Mm]([[:space:]].*)?$/\1rem/' \
        -e 's/[[:space:]]+$//'
}

# headings TEXT-FILE: each heading underlined with = or -, as "= TITLE" or "- TITLE"; a line
# "TITLE: underline of N characters" when the underline's length is not the title's.
headings() {
    perl -CSD "$here/translations_text.pl" headings "$1"
}

# marked_examples DOCUMENT: each marked example's name and block, in order.
marked_examples() {
    local example_name
    for example_name in $(example_names "$1"); do
        printf '== %s\n' "$example_name"
        example "$example_name" "$1" || printf '(no single block)\n'
    done
}

# blocks DOCUMENT: the lines of its indented blocks (a line indented four blanks or more after a
# blank line, and the lines after it indented as much), without that indentation and their
# comments as commands drops them, one after another; but for the blocks laid out in columns (a
# run of blanks inside a line), which are tables a translation translates.
blocks() {
    perl -CSD -ne '
        sub flush { print map { "$_\n" } @block unless grep { /\S {2,}\S/ } @block;
            @block = (); undef $pad; $blanks = 0; }
        sub code { my ($line) = @_; $line =~ s/(^|\s)#.*$//; $line =~ s/^(\s*)rem(\s.*)?$/$1rem/i;
            $line =~ s/\s+$//; return $line; }
        chomp;
        if (defined $pad) {
            if (/^\s*$/) { $blanks++; next; }
            if (index($_, $pad) == 0) {
                push @block, ("") x $blanks, code(substr($_, length $pad));
                $blanks = 0;
                next;
            }
            $blank = $blanks > 0;
            flush();
        }
        if ($blank && /^( {4,})\S/) { $pad = $1; push @block, code(substr($_, length $pad)); }
        $blank = /^\s*$/;
        END { flush() if defined $pad }' "$1"
}

# spans DOCUMENT: each `quoted` text outside its indented blocks, once, sorted. A paragraph's lines
# are read as one, the line break a blank, so that a `quoted text` wrapped over two lines is one.
spans() {
    perl -CSD -00 -ne 's/^ {4,}.*\n?//mg; s/\n(?!\z)/ /g; print "$1\n" while /`([^`]+)`/g' "$1" |
        LC_ALL=C sort -u
}

# same_code ENGLISH TRANSLATION NAME: the marked examples of both and the rest of their indented
# blocks, commands byte for byte; each of the original's `quoted` texts in the translation.
same_code() {
    local english=$1 translation=$2 name=$3 missing
    same "$name: the marked examples of $english in order, their commands byte for byte" \
        "$(marked_examples "$english" | commands)" "$(marked_examples "$translation" | commands)"
    same "$name: the indented blocks of $english, tables aside, their commands byte for byte" \
        "$(blocks "$english")" "$(blocks "$translation")"
    missing=$(LC_ALL=C comm -23 <(spans "$english") <(spans "$translation"))
    if [ -z "$missing" ]; then
        pass
    else
        fail "$name: has every \`quoted\` text of $english" "not: $(paste -sd '|' <<<"$missing")"
    fi
}

check_guide() {
    local english=$1 translation=$2 name=$3 ours theirs
    ours=$(headings "$english") theirs=$(headings "$translation")
    expect "$name: has headings" test -n "$theirs"
    same "$name: the heading levels of $english, in order" "$(grep -o '^[=-] ' <<<"$ours")" \
        "$(grep -o '^[=-] ' <<<"$theirs")"
    expect "$name: each underline as long as its heading" \
        test -z "$(grep ': underline of ' <<<"$theirs")"
    same_code "$english" "$translation" "$name"
}

# markdown_headings DOCUMENT: the level of each heading, as its #s.
markdown_headings() {
    sed -n 's/^\(#\{1,6\}\) .*/\1/p' "$1"
}

# tables DOCUMENT: the shape of each table, as "COLUMNS columns, ROWS rows" (the header row
# counted, the rule under it not).
tables() {
    perl "$here/translations_text.pl" tables "$1"
}

check_readme() {
    local english=$1 translation=$2 name=$3
    same "$name: the heading levels of $english, in order" "$(markdown_headings "$english")" \
        "$(markdown_headings "$translation")"
    same "$name: the tables of $english, in order and shape" "$(tables "$english")" \
        "$(tables "$translation")"
    same_code "$english" "$translation" "$name"
}

for row in "${pairs[@]}"; do
    IFS='|' read -r kind english translation <<<"$row"
    name=$translation
    if [ ! -f "$top/$translation" ]; then
        fail "$name" "no such document"
        continue
    fi
    expect "$name: valid UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$top/$translation"
    # The checkout's files it names (binkd/..., docs/..., NAME.md) are there.
    while IFS= read -r file; do
        expect "$name: names $file, which exists" test -e "$top/$file"
    done < <(grep -oE '(^|[^A-Za-z0-9./-])((contrib/windows|docs|binkd)/[A-Za-z0-9._/-]*[A-Za-z0-9]|[A-Z][A-Za-z]*\.md)' \
        "$top/$translation" | sed 's/^[^A-Za-z]//' | sort -u)
    "check_$kind" "$top/$english" "$top/$translation" "$name"
done
finish
