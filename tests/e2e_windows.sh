#!/usr/bin/env bash
# End-to-end tests of the Windows build: quellnet.exe under wine, on real files on the Z: drive.
# Usage: e2e_windows.sh PATH-TO-QUELLNET.EXE WINE-RUNNER
set -u
here=$(cd "$(dirname "$0")" && pwd)
eol=$'\r'
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=examples.sh
. "$here/examples.sh"

use_tool "$@"
enter_work_dir
nl=$'\n'
# The Z: drive is the Unix root.
win() { printf 'Z:%s' "${1//\//\\}"; }
held="QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."

run
if [ "$status" = 99 ] && [[ "$out" == QUELLNET\ [0-9]*$eol$nl"Usage: QUELLNET <addr1> <0/1> <flagdir> <addrmask...> $eol$nl" ]]; then
    pass
else
    fail "usage with CR LF" "status $status" "$(printf '%q' "$out")"
fi
run 2:5020/123.0 0 flags all
check "switch 0" 5 ""
run 2:5020/123.0 1 flags '!all'
check "not selected" 1 ""

# The flag path: directory case folding, separators, blanks, dot components, extensions.
mkdir -p flags "my flags" "blank " x.hld sub
flag_rows=(
    "$(win "$work/flags")|flags/c9e96c03.hat|HAT"
    "$(win "$work/flags")\\|flags/c9e96c03.hat|HAT"
    "$(win "$work/flags" | tr '[:lower:]' '[:upper:]')|flags/c9e96c03.hat|HAT"
    "z:${work//\//\/}/flags|flags/c9e96c03.hat|HAT"
    "  $(win "$work/flags")|flags/c9e96c03.hat|HAT"
    "$(win "$work/flags")\\.HLD|flags/c9e96c03.hld|HLD"
    "$(win "$work/flags")\\.Hld|flags/c9e96c03.hld|HLD"
    "$(win "$work/x.hld")|x.hld/c9e96c03.hat|HAT"
    "$(win "$work/my flags")|my flags/c9e96c03.hat|HAT"
    "FLAGS|flags/c9e96c03.hat|HAT"
    "flags/|flags/c9e96c03.hat|HAT"
    ".|c9e96c03.hat|HAT"
    "|c9e96c03.hat|HAT"
    "SUB\\..|c9e96c03.hat|HAT"
    "$(win "$work/flags")\\.|flags/c9e96c03.hat|HAT"
    "$(win "$work/blank ")|blank /c9e96c03.hat|HAT"
    "Z:FLAGS|flags/c9e96c03.hat|HAT"
    "Z:|c9e96c03.hat|HAT"
    "Z:.HLD|c9e96c03.hld|HLD"
)
for row in "${flag_rows[@]}"; do
    IFS='|' read -r flagdir file extension <<<"$row"
    rm -f flags/* x.hld/* "my flags"/* "blank "/* ./c9e96c03.*
    run 2:5020/123.0 1 "$flagdir" all
    check_line "flag path [$flagdir]" 0 "QUELLNET: trafic for 2:5020/123 hold ($extension) for one hour."
    expect "flag file for [$flagdir]" test -f "$file" -a ! -s "$file"
done
rm -f flags/*
(cd sub && "${tool[@]}" 2:5020/123.0 1 .. all >/dev/null)
expect "flag in the parent directory" test -f c9e96c03.hat
rm -f c9e96c03.hat

# A lone dot as extension: the line shows (), and Windows drops a final dot from a file name.
run 2:5020/123.0 1 "$(win "$work/flags")\\..." all
check_line "lone-dot extension" 0 "QUELLNET: trafic for 2:5020/123 hold () for one hour."
expect "flag without extension" test -f c9e96c03
rm -f c9e96c03

printf 'old content\r\n' >flags/c9e96c03.hat
run 2:5020/123.0 1 "$(win "$work/flags")" 2:5020/123.0
check_line "existing flag" 0 "$held"
expect "existing flag truncated" test -f flags/c9e96c03.hat -a ! -s flags/c9e96c03.hat

# Masks with wildcards reach the program as typed, whatever files they would match.
touch 2x.txt 5020.1
run 2:5020/123.0 1 flags '*' '!2:5020/12?' '2:*'
check_line "wildcard masks" 0 "$held"
run 2:5020/123.0 1 flags '!*'
check "wildcard exclusion" 1 ""

# Failures and their texts.
run 2:5020/123.0 1 "$(win "$work/missing")" all
check_line "missing directory" 77 "QUELLNET: Can't create flag for 2:5020/123 (no such file or directory)."
expect "missing directory not created" test ! -e missing
mkdir -p dirflag/c9e96c03.hat
run 2:5020/123.0 1 "$(win "$work/dirflag")" all
check_line "directory of the flag's name" 77 "QUELLNET: Can't create flag for 2:5020/123 (permission denied)."
run 2:5020/123.0 1 "$(win "$work/fl*gs")" all
check_line "wildcard in the path" 77 "QUELLNET: Can't create flag for 2:5020/123 (no such file or directory)."
run 2:5020/123.0 1 "C:\\$(printf 'd%.0s' $(seq 252))" all
check_line "flag directory of 255" 77 "QUELLNET: Can't create flag for 2:5020/123 (filename too long)."
run 2:5020/123.0 1 "$(win "$work/flags")" "2:5020/$(printf '%040d' 0)"
check "refused mask" 1 ""

# The README's batch file, the one the zip ships, under wine's cmd with the program beside it:
# mailers' addresses in, the tool's status out.
if batch=$(example windows-hold); then
    expect "README's batch file is contrib/windows/quellnet-hold.cmd" \
        test "$batch" = "$(cat "$here/../contrib/windows/quellnet-hold.cmd")"
    mkdir -p hold/flags own
    cp "$binary" hold/quellnet.exe
    batch=${batch//'C:\QUELLNET\FLAGS'/$(win "$work/hold/flags")}
    batch=${batch//'C:\QUELLNET\quellnet.log'/$(win "$work/hold/quellnet.log")}
    printf '%s\r\n' "$batch" >hold/hold.cmd
    # hold ARGS...: runs the batch file; sets status, out and err.
    hold() {
        out=$("${emulator[@]}" cmd /c "$(win "$work/hold/hold.cmd")" "$@" 2>"$work/stderr"; rc=$?
            printf x; exit $rc)
        status=$?
        out=${out%x}
        err=$(tr -d '\r' <"$work/stderr")
    }
    calls=( # the mailer's address | the tool's form | the report line's address
        "2:5020/123|2:5020/123.0|2:5020/123"
        "2:5020/2@fidonet|2:5020/2.0|2:5020/2"
        "2:5020/2.1@fidonet|2:5020/2.1|2:5020/2.1"
    )
    for row in "${calls[@]}"; do
        IFS='|' read -r mailer form shown <<<"$row"
        rm -f hold/flags/* own/* hold/quellnet.log
        hold "$mailer"
        check "batch file for $mailer" 0 "held $form$eol$nl"
        "${tool[@]}" "$form" 1 own all >/dev/null
        expect "batch file for $mailer raises the flag of $form" \
            test -n "$(ls own)" -a "$(ls hold/flags)" = "$(ls own)"
        expect "batch file for $mailer logs the report line" grep -qx \
            "[0-9/]* [0-9:]* QUELLNET: trafic for $shown hold (HAT) for one hour.$eol" hold/quellnet.log
    done
    rm -f hold/flags/*
    hold 2:5020/999@fidonet
    check "batch file for an excluded node" 1 ""
    expect "no flag for an excluded node" test -z "$(ls hold/flags)"
    rmdir hold/flags
    hold 2:5020/2@fidonet
    expect "batch file without its flag directory: 77, and says so" \
        test "$status" = 77 -a -z "$out" -a "${err%% see *}" = "no flag for 2:5020/2.0,"
    hold
    expect "batch file without an address: 99, and says so" \
        test "$status" = 99 -a -z "$out" -a "$err" = "quellnet-hold: bad call"
else
    fail "README's batch file" "no block marked <!-- example: windows-hold -->"
fi

finish
