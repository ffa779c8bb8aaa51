#!/usr/bin/env bash
# quellnet-holds with real binkd: holds raised by polls through the hook and by binkd's own
# try/hold, listed in full and by address, lifted (refused to nobody), called again; bad input.
# Usage: holds.sh PATH-TO-QUELLNET PATH-TO-quellnet-holds.1
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
use_tool "$1"
page=$(absolute "$2")
holds=$(absolute "$here/../contrib/binkd/quellnet-holds")
hook=$(absolute "$here/../contrib/binkd/quellnet.pl")

# The page and the command's own documentation.
for check in "mandoc -Tlint" "groff -man -ww -z"; do
    said=$($check "$page" 2>&1)
    expect "$check quellnet-holds.1 has nothing to say" test -z "$said" -a -s "$page"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    expect "the page has $section" grep -q "^\.SH $section\$" "$page"
done
expect "the page points to the binkd guide" grep -qF /usr/share/doc/quellnet/README.binkd "$page"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
    expect "the POD has $section" grep -q "^=head1 $section\$" "$holds"
done
expect "the POD is well-formed" podchecker "$holds" 2>/dev/null
expect "the command is executable" test -x "$holds"

if ! command -v binkd >/dev/null || ! command -v setpriv >/dev/null; then
    skip "binkd or setpriv is not installed (Debian: binkd, util-linux)"
    finish
    exit
fi
enter_work_dir
chmod 755 "$work" # nobody (uid 65534) reads the configuration too
# nobody runs a copy beside its hook file, in reach: the checkout may be in /root (mode 0700).
mkdir -p "$work/nobody/bin" "$work/nobody/contrib/binkd"
cp "$holds" "$work/nobody/bin/" && cp "$hook" "$work/nobody/contrib/binkd/" || exit 1
chmod -R go+rX "$work/nobody"
nobody_holds=$work/nobody/bin/quellnet-holds
umask 022
root="$work/with blank"
mkdir "$root"
cd "$root" || exit 1

# q TEXT: TEXT as one quoted word of binkd's configuration syntax.
q() {
    local text=${1//\\/\\\\}
    printf '"%s"' "${text//\"/\\\"}"
}

# The client 2:5020/1 calls nodes on a port where nothing listens. binkd holds a node after one
# failed try for 10 minutes itself; the hook raises the flag of each but 2:5020/30. The include
# is named relative to the current directory, as binkd reads it.
down_port=$(free_port)
mkdir outb in flags
{
    echo "domain fidonet $(q "$root/outb") 2"
    echo "domain fido alias-for fidonet"
    echo "address 2:5020/1@fidonet"
    echo "sysname client"
    echo "sysop tester"
    echo "location loopback"
    echo "nodeinfo 115200,TCP,BINKP"
    echo "log $(q "$root/client.log") # binkd's log"
    echo "loglevel 4"
    echo "inbound $(q "$root/in")"
    echo "temp-inbound $(q "$root/in")"
    echo "iport $(free_port)"
    echo "oport $down_port"
    echo "try 1"
    echo "hold 10m"
    echo "node 2:5020/3@fidonet 127.0.0.1 -"  # a node
    echo "node 2:5020/9.1@fidonet 127.0.0.1 -" # a point
    echo "node 1:2/3@fidonet 127.0.0.1 -"      # another zone than the domain's
    echo "node 2:5020/30@fido 127.0.0.1 -"     # held by binkd's try and hold only
    echo "node 2:5020/4@fidonet 127.0.0.1 -"   # held by a flag the tool raised
    echo "node 2:5020/5@fidonet 127.0.0.1 -"   # its flag and hold file are old
    echo "include nodes.inc"
    echo "perl-hooks $(q "$hook")"
    echo "perl-strict"
    echo "perl-var quellnet_flags $(q "$root/flags")"
    echo "perl-var quellnet_tool $(q "$binary")"
    echo 'perl-var quellnet_masks "all !2:5020/30"'
} >client.cfg
echo "node 2:5020/21 127.0.0.1 - # a node of the first domain, in an included file" >nodes.inc
cfg=$root/client.cfg

# poll NODE...: one binkd run that calls the nodes, from the configuration's directory; log is
# what it added to the log. The polls that binkd leaves in the outbound are removed first.
poll() {
    local before=0 node args=()
    find outb* -name '*.?lo' -delete 2>/dev/null
    [ -f client.log ] && before=$(wc -l <client.log)
    for node in "$@"; do args+=(-P "$node"); done
    timeout 60 binkd -p "${args[@]}" client.cfg >/dev/null 2>&1
    log=$(tail -n "+$((before + 1))" client.log)
}
logged() { grep -qF -- "$1" <<<"$log"; }

# holds [ARGS...]: runs quellnet-holds from the configuration's directory; sets status, out, err.
holds() {
    out=$("$holds" "$@" 2>"$work/err"; rc=$?; printf x; exit $rc)
    status=$?
    out=${out%x}
    err=$(cat "$work/err")
}
# nobody ARGS...: the same as uid and gid 65534, without groups.
nobody() {
    out=$(setpriv --reuid 65534 --regid 65534 --clear-groups "$nobody_holds" "$@" 2>"$work/err"
        rc=$?; printf x; exit $rc)
    status=$?
    out=${out%x}
    err=$(cat "$work/err")
}
# outcome NAME STATUS STDOUT STDERR: the last run's.
outcome() {
    if [ "$status" = "$2" ] && [ "$out" = "$3" ] && [ "$err" = "$4" ]; then
        pass
    else
        fail "$1" "status $status, wanted $2" "stdout: $(printf '%q' "$out")" \
            "wanted: $(printf '%q' "$3")" "stderr: $(printf '%q' "$err")" \
            "wanted: $(printf '%q' "$4")"
    fi
}

flag_of() { perl -e 'require $ARGV[0]; print quellnet_flag_path($ARGV[1], $ARGV[2])' \
    "$hook" "$root/flags" "$1"; }
# line ADDRESS FLAG HOLD-FILE: the line of a node held by those of the two files that are there,
# until the later end: the flag's time and an hour, the time in the hold file.
line() {
    local end=0 t by=()
    if [ -f "$2" ]; then
        t=$(($(stat -c %Y "$2") + 3600))
        [ "$t" -gt "$end" ] && end=$t
        by+=("$2")
    fi
    if [ -f "$3" ]; then
        t=$(cat "$3")
        [ "$t" -gt "$end" ] && end=$t
        by+=("$3")
    fi
    local files="${by[0]}"
    [ ${#by[@]} = 2 ] && files="${by[0]} and ${by[1]}"
    printf '%s held until %s by %s\n' "$1" "$(date -d "@$end" '+%Y-%m-%d %H:%M:%S')" "$files"
}

node=(2:5020/3@fidonet "$(flag_of 2:5020/3.0)" "$root/outb/139c0003.hld")
point=(2:5020/9.1@fidonet "$(flag_of 2:5020/9.1)" "$root/outb/139c0009.pnt/00000001.hld")
zone=(1:2/3@fidonet "$(flag_of 1:2/3.0)" "$root/outb.001/00020003.hld")
own=(2:5020/30@fidonet "$(flag_of 2:5020/30.0)" "$root/outb/139c001e.hld")
tool=(2:5020/4@fidonet "$(flag_of 2:5020/4.0)" "$root/outb/139c0004.hld")
old=(2:5020/5@fidonet "$(flag_of 2:5020/5.0)" "$root/outb/139c0005.hld")
included=(2:5020/21@fidonet "$(flag_of 2:5020/21.0)" "$root/outb/139c0015.hld")

poll 2:5020/3 2:5020/9.1 1:2/3 2:5020/30 2:5020/21
for n in node point zone own included; do
    declare -n held=$n
    expect "$n: binkd tried it" logged "call to ${held[0]}"
    expect "$n: binkd holds it itself" logged "holding ${held[0]} ("
    expect "$n: binkd's hold file" test -f "${held[2]}"
    if [ "$n" = own ]; then
        expect "$n: no flag, the masks exclude it" test ! -e "${held[1]}"
    else
        expect "$n: the hook raised its flag" test -f "${held[1]}"
    fi
done
unset -n held
"$binary" 2:5020/4.0 1 "$root/flags" all >/dev/null
expect "tool: its flag raised, and no hold file" test -f "${tool[1]}" -a ! -e "${tool[2]}"
holds -c client.cfg 2:5020/4@fidonet
outcome "tool: by its flag only" 0 "$(line "${tool[@]}")"$'\n' ""
expect "tool: by FLAG" grep -q " by ${tool[1]}\$" <<<"$out"
# The next poll of the node the tool held: the hook writes binkd's hold file and skips the call.
poll 2:5020/4
expect "tool: the call is skipped" logged "call aborted by Perl on_call()"
expect "tool: the hook writes the hold file" logged "binkd holds it by ${tool[2]}"
expect "tool: the hold file ends with the flag's hour" \
    test "$(cat "${tool[2]}")" = "$(($(stat -c %Y "${tool[1]}") + 3600))"

# Old files of a node, and files that no node line explains, some holding and some not; binkd
# removes a hold file whose time has passed at its next run, so these come after it.
touch -d '2 hours ago' "${old[1]}"
printf %s $(($(date +%s) - 60)) >"${old[2]}"
stranger_flag=$root/flags/deadbeef.hat
stranger_hold=$root/outb/139c004d.hld # 2:5020/77
touch "$stranger_flag"
printf %s $(($(date +%s) + 600)) >"$stranger_hold"
touch -d '2 hours ago' flags/cafebabe.hat
printf %s $(($(date +%s) - 600)) >outb/139c004e.hld
touch flags/notes.txt outb/139c004f.dlo
stranger() {
    local end
    case $1 in
    *.hld) end=$(cat "$1") ;;
    *) end=$(($(stat -c %Y "$1") + 3600)) ;;
    esac
    printf '%s held until %s (no node of the configuration)\n' "$1" \
        "$(date -d "@$end" '+%Y-%m-%d %H:%M:%S')"
}

# Every held node, in address order, then the files that no node line explains.
all=$(line "${zone[@]}"; line "${node[@]}"; line "${tool[@]}"; line "${point[@]}"
    line "${included[@]}"; line "${own[@]}"; stranger "$stranger_flag"; stranger "$stranger_hold")
holds -c client.cfg
outcome "all held nodes, and the files of none" 0 "$all"$'\n' ""
printf '%s\n' "$out" >"$work/listing-all"
holds -c "$cfg" 2:5020/3@fidonet 2:5020/9.1 1:2/3.0 2:5020/30@FIDO 2:5020/4.0 2:5020/5@fidonet
outcome "by address, in each form" 0 "$(line "${node[@]}"; line "${point[@]}"; line "${zone[@]}"
    line "${own[@]}"; line "${tool[@]}")"$'\n'"2:5020/5@fidonet not held"$'\n' ""
printf '%s\n' "$out" >"$work/listing-some"
expect "by FLAG and HLDFILE" grep -qF "${node[0]} held until " <<<"$all"
expect "by FLAG and HLDFILE: the files" grep -qF " by ${node[1]} and ${node[2]}" <<<"$all"
expect "the hook's hold lasts longer than binkd's own" \
    test "$(($(stat -c %Y "${node[1]}") + 3600))" -gt "$(cat "${node[2]}")"

# Lifting: nobody may not remove the files, and says so; root lifts them.
nobody -c client.cfg --lift 2:5020/3@fidonet
outcome "nobody can't lift" 1 "" "quellnet-holds: cannot remove ${node[1]}: Permission denied
quellnet-holds: cannot remove ${node[2]}: Permission denied"
expect "nobody: the files stay" test -f "${node[1]}" -a -f "${node[2]}"
holds -c client.cfg --lift 2:5020/3@fidonet 2:5020/9.1 1:2/3.0 2:5020/30@fido 2:5020/5.0 \
    2:5020/3
outcome "lifted" 0 "${node[0]}: removed ${node[1]} and ${node[2]}
${point[0]}: removed ${point[1]} and ${point[2]}
${zone[0]}: removed ${zone[1]} and ${zone[2]}
${own[0]}: removed ${own[2]}
${old[0]}: removed ${old[1]} and ${old[2]}
" ""
for n in node point zone own old; do
    declare -n held=$n
    expect "$n: lifted, no file left" test ! -e "${held[1]}" -a ! -e "${held[2]}"
done
unset -n held
holds -c client.cfg --lift 2:5020/3.0
outcome "lifted again: not held" 0 "2:5020/3@fidonet: not held"$'\n' ""
holds -c client.cfg
outcome "what is left after the lift" 0 "$(line "${tool[@]}"; line "${included[@]}"
    stranger "$stranger_flag"; stranger "$stranger_hold")"$'\n' ""
poll 2:5020/3 2:5020/9.1
expect "lifted: binkd calls the node again" logged "call to 2:5020/3@fidonet"
expect "lifted: and the point" logged "call to 2:5020/9.1@fidonet"
expect "lifted: they are tried" test "$(grep -cF "trying 127.0.0.1" <<<"$log")" = 2

# A flag directory that others may write holds nothing, as the hook holds nothing from it.
chmod 777 flags
holds -c client.cfg 2:5020/21
outcome "unsafe flag directory: only the hold file holds" 0 "$(line "${included[0]}" "" \
    "${included[2]}")"$'\n' "quellnet-holds: warning: the flag directory $root/flags is writable by \
others (mode 0777), so its flags hold nothing"
chmod 755 flags

# Bad input: one line on stderr, status 2, nothing removed.
cp client.cfg secret.cfg
chmod 600 secret.cfg
sed "s|^perl-var quellnet_flags .*|perl-var quellnet_flags $(q "$root/no flags")|" client.cfg \
    >noflags.cfg
sed 's|^perl-var quellnet_flags .*|perl-var quellnet_flags flags|' client.cfg >relative.cfg
sed 's|^include nodes.inc$|include missing.inc|' client.cfg >noinclude.cfg
{ cat client.cfg; echo "include loop.inc"; } >loop.cfg
printf '# back to the start\ninclude loop.cfg\n' >loop.inc
keep=("${included[1]}" "${included[2]}" "${tool[1]}" "${tool[2]}")
bad=( # who | arguments | stderr
    "holds|-c missing.cfg|quellnet-holds: cannot read missing.cfg: No such file or directory"
    "nobody|-c secret.cfg --lift 2:5020/21|quellnet-holds: cannot read secret.cfg: Permission denied"
    "holds|-c client.cfg 2:5020/77|quellnet-holds: no node line of client.cfg has the address 2:5020/77"
    "holds|-c client.cfg --lift 2:5020/21 2:5020/77@fidonet|quellnet-holds: no node line of client.cfg has the address 2:5020/77@fidonet"
    "holds|-c client.cfg --lift 2:5020/21 2:5020/21@othernet|quellnet-holds: no node line of client.cfg has the address 2:5020/21@othernet"
    "holds|-c client.cfg --lift 2:5020/21 5020/4|quellnet-holds: 5020/4 is not an address such as 2:5020/2@fidonet or 2:5020/2.0"
    "holds|-c noflags.cfg --lift 2:5020/21|quellnet-holds: the flag directory $root/no flags does not exist"
    "holds|-c noflags.cfg|quellnet-holds: the flag directory $root/no flags does not exist"
    "holds|-c relative.cfg --lift 2:5020/21|quellnet-holds: perl-var quellnet_flags flags is not an absolute directory, optionally followed by /.EXT"
    "holds|-c noinclude.cfg --lift 2:5020/21|quellnet-holds: cannot read missing.inc: No such file or directory"
    "holds|-c loop.cfg --lift 2:5020/21|quellnet-holds: loop.inc: line 2: loop.cfg includes itself, through the include lines of loop.cfg loop.inc"
)
for case in "${bad[@]}"; do
    IFS='|' read -r who arguments said <<<"$case"
    # shellcheck disable=SC2086 # the arguments hold no blanks of their own
    $who $arguments
    outcome "bad input: $arguments" 2 "" "$said"
done
for file in "${keep[@]}"; do
    expect "bad input: $file stays" test -f "$file"
done
for arguments in "--lift" "--bogus" "-c"; do
    # shellcheck disable=SC2086
    holds $arguments
    expect "usage: $arguments: status 2, nothing on stdout" test "$status" = 2 -a -z "$out"
    expect "usage: $arguments: says why, then the usage" \
        grep -q "^quellnet-holds: .*"$'\n'"usage: quellnet-holds " <<<"$err"
done
holds --version
outcome "version" 0 "quellnet-holds $(perl -e 'require $ARGV[0]; print $main::VERSION' "$hook")"$'\n' ""

# Where it finds the hook file: installed, unpacked from the tar.gz, the source tree (a link to
# it); nowhere.
mkdir -p "$work/usr/bin" "$work/usr/share/quellnet/binkd" "$work/tar/bin" "$work/tar/contrib/binkd" \
    "$work/alone"
cp "$holds" "$work/usr/bin/"
cp "$hook" "$work/usr/share/quellnet/binkd/"
cp "$holds" "$work/tar/bin/"
cp "$hook" "$work/tar/contrib/binkd/"
ln -s "$holds" "$work/alone/linked"
cp "$holds" "$work/alone/"
want=$(line "${included[@]}")$'\n'
for place in "$work/usr/bin/quellnet-holds" "$work/tar/bin/quellnet-holds" "$work/alone/linked"; do
    out=$("$place" -c client.cfg 2:5020/21 2>&1)
    expect "hook found from ${place#"$work"/}" test "$out"$'\n' = "$want"
done
"$work/alone/quellnet-holds" -c client.cfg >"$work/out" 2>&1
status=$?
expect "no hook file: status 2" test $status = 2
expect "no hook file: said so" grep -q '^quellnet-holds: cannot find the hook file quellnet.pl' "$work/out"

# A point's directory that is a symbolic link is not lifted through: what it leads to stays.
mkdir "$work/elsewhere"
printf %s $(($(date +%s) + 600)) >"$work/elsewhere/00000001.hld"
rm -rf outb/139c0009.pnt
ln -s "$work/elsewhere" outb/139c0009.pnt
holds -c client.cfg --lift 2:5020/9.1@fidonet
expect "linked point directory: not lifted through, status 1" test "$status" = 1
expect "linked point directory: says why" grep -qxF \
    "quellnet-holds: not removing $root/outb/139c0009.pnt/00000001.hld: a symbolic link on its way" <<<"$err"
expect "linked point directory: the file it leads to stays" test -f "$work/elsewhere/00000001.hld"
rm outb/139c0009.pnt

# The README's examples of listing and lifting (and a translation's, when it has them), run on a
# configuration of their own that holds their node, 2:5020/2@fidonet, by a flag and a hold file.
# shellcheck source=examples.sh
. "$here/examples.sh"
mkdir "$work/doc" "$work/doc/flags" "$work/doc/outb"
sed -e "s|$root/outb|$work/doc/outb|; s|$root/flags|$work/doc/flags|" client.cfg >"$work/doc/binkd.cfg"
echo "node 2:5020/2@fidonet 127.0.0.1 -" >>"$work/doc/binkd.cfg"
for document in "$here/../README.md" "$here/../README.ru.md"; do
    [ -f "$document" ] || continue
    name=$(basename "$document")
    "$binary" 2:5020/2.0 1 "$work/doc/flags" all >/dev/null
    printf %s $(($(date +%s) + 3600)) >"$work/doc/outb/139c0002.hld"
    expect "$name: its node is held by both files" \
        test -f "$work/doc/flags/00321c45.hat" -a -f "$work/doc/outb/139c0002.hld"
    for example in holds-list holds-lift; do
        if ! block=$(example "$example" "$document"); then
            fail "$name: the block $example"
            continue
        fi
        block=${block//sudo /}
        block=${block//quellnet-holds/"\$holds" -c "\$work/doc/binkd.cfg"}
        out=$(holds=$holds work=$work sh -c "$block" 2>&1)
        status=$?
        case $example in
        holds-list) want="$(line 2:5020/2@fidonet "$work/doc/flags/00321c45.hat" \
            "$work/doc/outb/139c0002.hld")" && want="$want"$'\n'"$want" ;;
        holds-lift) want="2:5020/2@fidonet: removed $work/doc/flags/00321c45.hat and $work/doc/outb/139c0002.hld" ;;
        esac
        expect "$name: $example runs and prints its lines" test "$status" = 0 -a "$out" = "$want"
    done
    expect "$name: holds-lift leaves no file" test -z "$(find "$work/doc/flags" "$work/doc/outb" -type f)"
done

if [ -n "${QUELLNET_SHOW-}" ]; then
    cat "$work/listing-all" "$work/listing-some"
fi
finish
