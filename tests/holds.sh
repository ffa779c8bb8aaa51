#!/usr/bin/env bash
# quellnet-holds with real binkd: holds raised by polls through the hook and by binkd's own
# try/hold, listed in full and by address, lifted (refused to nobody), called again; bad input.
# As root, with an account of the test's own that owns the spool as ftn owns Debian's: root sees
# what binkd sees, and the account can't turn root's listing and lifting against the system.
# Each case is a scenario_ function; one that needs the state an earlier one leaves runs that
# one first (needs). Without binkd only the documentation runs; without root, the scenarios of
# root show as skipped.
# Usage: holds.sh PATH-TO-QUELLNET PATH-TO-quellnet-holds.1 [SCENARIO...]
# One scenario: holds.sh build/linux/quellnet build/linux/quellnet-holds.1 chosen_configuration
# (the name without scenario_).
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=binkd_lib.sh
. "$here/binkd_lib.sh"
use_tool "$1"
page=$(absolute "$2")
shift 2
source_holds=$(absolute "$here/../binkd/quellnet-holds")
source_hook=$(absolute "$here/../binkd/quellnet.pl")
source_lib=$(absolute "$here/../binkd/lib")
# The project's version, which the command and each of its modules must have.
project_version=$(sed -n 's/^project(quellnet VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")

# The page and the command's own documentation.
scenario_documentation() {
for check in "mandoc -Tlint" "groff -man -ww -z"; do
    said=$($check "$page" 2>&1)
    expect "$check quellnet-holds.1 has nothing to say" test -z "$said" -a -s "$page"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS OUTPUT "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    expect "the page has $section" grep -q "^\.SH $section\$" "$page"
done
expect "the page points to the binkd guide" grep -qF /usr/share/doc/quellnet/README.binkd "$page"
# The page is the manual. The command's POD only names it, so that perldoc finds it.
expect "the POD has NAME and SEE ALSO only" test "$(sed -n 's/^=head1 //p' "$source_holds" |
    tr '\n' '|')" = "NAME|SEE ALSO|"
expect "the POD points to the page" grep -qx 'The manual is L<quellnet-holds(1)>.' "$source_holds"
expect "the POD is well-formed" podchecker "$source_holds" 2>/dev/null
expect "the command is executable" test -x "$source_holds"
}

account='' third=''
before_cleanup() {
    stop_all
    if [ -n "$account" ]; then userdel "$account" && groupdel "$account-g"; fi
    if [ -n "$third" ]; then userdel "$third"; fi
}
enter_work_dir
chmod 755 "$work" # nobody (uid 65534) and the account read the configurations too
umask 022
# What other users run is copied where they can reach it: the checkout may lie in a directory
# that only root can enter, such as /root. The command finds its modules and the hook's in lib
# next to it.
mkdir "$work/bin"
cp "$source_holds" "$source_hook" "$binary" "$work/bin/"
cp -R "$source_lib" "$work/bin/lib"
holds=$work/bin/quellnet-holds
hook=$work/bin/quellnet.pl
conf_dir="$work/with blank"
log_dir=$conf_dir
binkd_run=()
hook_tool=$work/bin/quellnet
mkdir "$conf_dir"
cd "$conf_dir" || exit 1

# The client 2:5020/1 calls nodes on a port where nothing listens. binkd holds a node after one
# failed try for 10 minutes itself; the hook raises the flag of each but 2:5020/30. The include
# is named relative to the current directory, as binkd reads it. The nodes: 2:5020/3 a node,
# 2:5020/9.1 a point, 1:2/3 of another zone than the domain's, 2:5020/30 held by binkd's try and
# hold only, 2:5020/4 by a flag the tool raised, 2:5020/5 by a flag and a hold file that are old.
down_port=$(free_port)
write_config client 2:5020/1@fidonet "$down_port" "domain fido alias-for fidonet" \
    "try 1 # one failed try holds" "hold 10m" \
    "node 2:5020/3@fidonet 127.0.0.1 -" "node 2:5020/9.1@fidonet 127.0.0.1 -" \
    "node 1:2/3@fidonet 127.0.0.1 -" "node 2:5020/30@fido 127.0.0.1 -" \
    "node 2:5020/4@fidonet 127.0.0.1 -" "node 2:5020/5@fidonet 127.0.0.1 -" \
    "include nodes.inc" "$(hook_lines client)" 'perl-var quellnet_masks "all !2:5020/30"'
echo "node 2:5020/21 127.0.0.1 - # a node of the first domain, in an included file" >nodes.inc
cfg=$conf_dir/client.cfg
outb=$conf_dir/client/out
flags=$conf_dir/client/flags
mkdir "$flags"

# holds [ARGS...]: runs quellnet-holds from the current directory; sets status, out, err.
holds() {
    out=$("$holds" "$@" 2>"$work/err"; rc=$?; printf x; exit $rc)
    status=$?
    out=${out%x}
    err=$(cat "$work/err")
}
# nobody ARGS...: the same as uid and gid 65534, without groups.
nobody() {
    out=$(setpriv --reuid 65534 --regid 65534 --clear-groups "$holds" "$@" 2>"$work/err"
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

# Holds that binkd and the hook raised: listed, lifted and called again; bad input; where the
# command finds the hook file.
scenario_listing_and_lifting() {
conf_dir="$work/with blank"
log_dir=$conf_dir
cd "$conf_dir" || exit 1
node=(2:5020/3@fidonet "$(flag_of 2:5020/3.0 "$flags")" "$outb/139c0003.hld")
point=(2:5020/9.1@fidonet "$(flag_of 2:5020/9.1 "$flags")" "$outb/139c0009.pnt/00000001.hld")
zone=(1:2/3@fidonet "$(flag_of 1:2/3.0 "$flags")" "$outb.001/00020003.hld")
own=(2:5020/30@fidonet "$(flag_of 2:5020/30.0 "$flags")" "$outb/139c001e.hld")
tool=(2:5020/4@fidonet "$(flag_of 2:5020/4.0 "$flags")" "$outb/139c0004.hld")
old=(2:5020/5@fidonet "$(flag_of 2:5020/5.0 "$flags")" "$outb/139c0005.hld")
included=(2:5020/21@fidonet "$(flag_of 2:5020/21.0 "$flags")" "$outb/139c0015.hld")

poll client 2:5020/3 2:5020/9.1 1:2/3 2:5020/30 2:5020/21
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
"$binary" 2:5020/4.0 1 "$flags" all >/dev/null
expect "tool: its flag raised, and no hold file" test -f "${tool[1]}" -a ! -e "${tool[2]}"
holds -c client.cfg 2:5020/4@fidonet
outcome "tool: by its flag only" 0 "$(line "${tool[@]}")"$'\n' ""
expect "tool: by FLAG" grep -q " by ${tool[1]}\$" <<<"$out"
# The next poll of the node the tool held: the hook writes binkd's hold file and skips the call.
poll client 2:5020/4
expect "tool: the call is skipped" logged "call aborted by Perl on_call()"
expect "tool: the hook writes the hold file" logged "binkd holds it by ${tool[2]}"
expect "tool: the hold file ends with the flag's hour" \
    test "$(cat "${tool[2]}")" = "$(($(stat -c %Y "${tool[1]}") + 3600))"

# Old files of a node, and files that no node line explains, some holding and some not; binkd
# removes a hold file whose time has passed at its next run, so these come after it.
touch -d '2 hours ago' "${old[1]}"
printf %s $(($(date +%s) - 60)) >"${old[2]}"
stranger_flag=$flags/deadbeef.hat
stranger_hold=$outb/139c004d.hld # 2:5020/77
touch "$stranger_flag"
printf %s $(($(date +%s) + 600)) >"$stranger_hold"
touch -d '2 hours ago' "$flags/cafebabe.hat"
printf %s $(($(date +%s) - 600)) >"$outb/139c004e.hld"
touch "$flags/notes.txt" "$outb/139c004f.dlo"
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
poll client 2:5020/3 2:5020/9.1
expect "lifted: binkd calls the node again" logged "call to 2:5020/3@fidonet"
expect "lifted: and the point" logged "call to 2:5020/9.1@fidonet"
expect "lifted: they are tried" test "$(grep -cF "trying 127.0.0.1" <<<"$log")" = 2
no_perl_trouble client

# A flag directory that others may write holds nothing, as the hook holds nothing from it; as
# binkd's user nothing is read there, and as root (binkd's user is root) nothing at all.
chmod 777 "$flags"
unsafe_text="the flag directory $flags is writable by others (mode 0777)"
if [ "$(id -u)" = 0 ]; then
    holds -c client.cfg 2:5020/21
    outcome "unsafe flag directory, as root: only the hold file holds" 0 "$(line \
        "${included[0]}" "" "${included[2]}")"$'\n' "quellnet-holds: warning: $unsafe_text, and \
binkd's user is root, so nothing in it is listed"
    holds -c client.cfg --lift 2:5020/4
    outcome "unsafe flag directory, as root: nothing removed there" 1 \
        "${tool[0]}: removed ${tool[2]}"$'\n' "quellnet-holds: $unsafe_text, and binkd's user is \
root, so nothing in it is removed"
    expect "unsafe flag directory, as root: the flag stays" test -f "${tool[1]}"
fi
holds -c client.cfg --user nobody 2:5020/21
outcome "unsafe flag directory, as binkd's user: only the hold file holds" 0 "$(line \
    "${included[0]}" "" "${included[2]}")"$'\n' "quellnet-holds: warning: $unsafe_text, so its \
flags hold nothing"
chmod 755 "$flags"

# Where nothing holds, or there is no flag directory yet, that is said: no node is held.
write_config empty 2:5020/1@fidonet "$down_port" "node 2:5020/3@fidonet 127.0.0.1 -" \
    "$(hook_lines empty)"
nothing=( # what is there | arguments | stdout
    "no flag directory||no node is held"
    "no flag directory|2:5020/3|2:5020/3@fidonet not held"
    "no flag directory|--lift 2:5020/3|2:5020/3@fidonet: not held"
    "an empty flag directory||no node is held"
    "flags that hold nothing||no node is held"
)
for case in "${nothing[@]}"; do
    IFS='|' read -r there arguments said <<<"$case"
    case $there in
    "an empty flag directory") mkdir -p "$conf_dir/empty/flags" ;;
    "flags that hold nothing")
        touch -d '2 hours ago' "$(flag_of 2:5020/3.0 "$conf_dir/empty/flags")"
        printf %s $(($(date +%s) - 60)) >"$conf_dir/empty/out/139c0003.hld"
        ;;
    esac
    # shellcheck disable=SC2086 # the arguments hold no blanks of their own
    holds -c empty.cfg $arguments
    outcome "$there: $arguments" 0 "$said"$'\n' ""
done

# Bad input: one line on stderr, status 2, nothing removed.
cp client.cfg secret.cfg
chmod 600 secret.cfg
sed 's|^perl-var quellnet_flags .*|perl-var quellnet_flags flags|' client.cfg >relative.cfg
sed 's|^include nodes.inc$|include missing.inc|' client.cfg >noinclude.cfg
{ cat client.cfg; echo "include loop.inc"; } >loop.cfg
printf '# back to the start\ninclude loop.cfg\n' >loop.inc
keep=("${included[1]}" "${included[2]}" "${tool[1]}")
bad=( # who | arguments | stderr
    "holds|-c missing.cfg|quellnet-holds: cannot read missing.cfg: it is missing, or it can't be read"
    "nobody|-c missing.cfg|quellnet-holds: cannot read missing.cfg: No such file or directory"
    "nobody|-c secret.cfg --lift 2:5020/21|quellnet-holds: cannot read secret.cfg: Permission denied"
    "holds|-c client.cfg 2:5020/77|quellnet-holds: no node line of client.cfg has the address 2:5020/77"
    "holds|-c client.cfg --lift 2:5020/21 2:5020/77@fidonet|quellnet-holds: no node line of client.cfg has the address 2:5020/77@fidonet"
    "holds|-c client.cfg --lift 2:5020/21 2:5020/21@othernet|quellnet-holds: no node line of client.cfg has the address 2:5020/21@othernet"
    "holds|-c client.cfg --lift 2:5020/21 5020/4|quellnet-holds: 5020/4 is not an address such as 2:5020/2@fidonet or 2:5020/2.0"
    "holds|-c relative.cfg --lift 2:5020/21|quellnet-holds: perl-var quellnet_flags flags is not an absolute directory, optionally followed by /.EXT"
    "holds|-c noinclude.cfg --lift 2:5020/21|quellnet-holds: noinclude.cfg: line 23: an include can't be read: missing.inc"
    "nobody|-c noinclude.cfg --lift 2:5020/21|quellnet-holds: cannot read missing.inc: No such file or directory"
    "holds|-c loop.cfg --lift 2:5020/21|quellnet-holds: loop.inc: line 2: loop.cfg includes itself, through the include lines of loop.cfg loop.inc"
    "holds|-c client.cfg --user no-such-user-here --lift 2:5020/21|quellnet-holds: --user no-such-user-here: there is no such user"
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
# A second -c would win over one that a sudo rule names: it is refused, as root or not.
for who in holds nobody; do
    $who -c client.cfg --config=client.cfg 2:5020/21@fidonet
    expect "two -c as $who: status 2, nothing on stdout" test "$status" = 2 -a -z "$out"
    expect "two -c as $who: says why, then the usage" grep -qzF "quellnet-holds: -c or --config \
may be given once only"$'\n'"usage: quellnet-holds " <<<"$err"
done
for arguments in "--lift" "--bogus" "-c" "--user"; do
    # shellcheck disable=SC2086
    holds $arguments
    expect "usage: $arguments: status 2, nothing on stdout" test "$status" = 2 -a -z "$out"
    expect "usage: $arguments: says why, then the usage" \
        grep -q "^quellnet-holds: .*"$'\n'"usage: quellnet-holds " <<<"$err"
done
# The option that the complaint names is written as it was typed, with its dashes.
options=( # arguments | the first line on stderr
    "--bogus|quellnet-holds: unknown option: --bogus"
    "--bogus=1|quellnet-holds: unknown option: --bogus"
    "-x|quellnet-holds: unknown option: -x"
    "--lift=yes 2:5020/21|quellnet-holds: option --lift does not take an argument"
    "-c|quellnet-holds: option -c requires an argument"
    "--config|quellnet-holds: option --config requires an argument"
    "--user|quellnet-holds: option --user requires an argument"
)
usage_lines=$("$holds" --help | head -n 2)
for case in "${options[@]}"; do
    IFS='|' read -r arguments said <<<"$case"
    # shellcheck disable=SC2086 # the arguments hold no blanks of their own
    holds $arguments
    outcome "the option as typed: $arguments" 2 "" "$said"$'\n'"$usage_lines"
done
holds --version
outcome "version" 0 "quellnet-holds $project_version"$'\n' ""
holds --help
help_lines=$(printf '%s\n' "$usage_lines" \
    "Lists the held nodes of binkd's configuration, or lifts the holds of some." \
    'The manual is quellnet-holds(1): man quellnet-holds')
outcome "--help: the usage, what the command does, and the page" 0 "$help_lines"$'\n' ""

# Where it finds its modules and the hook file: installed, unpacked from the tar.gz, the source
# tree (a link to it); nowhere; its own modules without the hook's; a module of another version;
# a command and modules of a version that the hook file is not of; a module missing from lib,
# which is not taken from PERL5LIB.
mkdir -p "$work/usr/bin" "$work/usr/share/quellnet/binkd" "$work/tar/bin" "$work/tar/contrib/binkd" \
    "$work/alone" "$work/nohook/bin" "$work/nohook/share/quellnet/binkd" "$work/other/bin" \
    "$work/other/share/quellnet/binkd" "$work/newer/bin" "$work/newer/share/quellnet/binkd" \
    "$work/short/bin" "$work/short/share/quellnet/binkd" "$work/perl5lib/Quellnet"
for tree in usr/share/quellnet/binkd tar/contrib/binkd other/share/quellnet/binkd \
    newer/share/quellnet/binkd short/share/quellnet/binkd; do
    cp "$source_hook" "$work/$tree/"
    cp -R "$source_lib" "$work/$tree/lib"
done
cp -R "$source_lib" "$work/nohook/share/quellnet/binkd/lib"
rm "$work/nohook/share/quellnet/binkd/lib/Quellnet/Name.pm"
for bin in usr/bin tar/bin alone nohook/bin other/bin newer/bin short/bin; do
    cp "$source_holds" "$work/$bin/"
done
ln -s "$source_holds" "$work/alone/linked"
sed -i "s/^our \$VERSION = '.*';/our \$VERSION = '0.0.1';/" \
    "$work/other/share/quellnet/binkd/lib/Quellnet/User.pm"
want=$(line "${included[@]}")$'\n'
for place in "$work/usr/bin/quellnet-holds" "$work/tar/bin/quellnet-holds" "$work/alone/linked"; do
    out=$("$place" -c client.cfg 2:5020/21 2>&1)
    expect "modules found from ${place#"$work"/}" test "$out"$'\n' = "$want"
done
for case in "alone|no modules" "nohook/bin|no hook's modules next to its own"; do
    IFS='|' read -r bin what <<<"$case"
    "$work/$bin/quellnet-holds" -c client.cfg >"$work/out" 2>&1
    status=$?
    expect "$what: status 2" test $status = 2
    expect "$what: said so" grep -q "^quellnet-holds: cannot find its modules: none of" "$work/out"
done
"$work/other/bin/quellnet-holds" -c client.cfg >"$work/out" 2>&1
status=$?
expect "a module of another version: status 2" test $status = 2
other_module=$work/other/bin/../share/quellnet/binkd/lib/Quellnet/User.pm
expect "a module of another version: said so" grep -qxF \
    "quellnet-holds: $other_module is version 0.0.1, not quellnet-holds' $project_version" "$work/out"
sed -i "s/^our \$VERSION = '.*';/our \$VERSION = '9.9.9';/" "$work/newer/bin/quellnet-holds" \
    "$work/newer/share/quellnet/binkd/lib/Quellnet"/*.pm
installed=$holds holds=$work/newer/bin/quellnet-holds
holds --version
holds=$installed
outcome "--version is the command's own, not the hook file's" 0 "quellnet-holds 9.9.9"$'\n' ""
rm "$work/short/share/quellnet/binkd/lib/Quellnet/Spool.pm"
cat >"$work/perl5lib/Quellnet/Spool.pm" <<'EOF'
package Quellnet::Spool;
our $VERSION = '1.5.0';
print "taken from PERL5LIB\n";
1;
EOF
PERL5LIB=$work/perl5lib "$work/short/bin/quellnet-holds" -c client.cfg >"$work/out" 2>&1
status=$?
expect "a module missing from lib: status 2" test $status = 2
short_lib=$work/short/bin/../share/quellnet/binkd/lib
expect "a module missing from lib: said in one line, not taken from PERL5LIB" test "$(cat "$work/out")" = \
    "quellnet-holds: cannot load $short_lib/Quellnet/Spool.pm: Can't locate Quellnet/Spool.pm in @INC"

# A point's directory that is a symbolic link is neither listed nor lifted through: what it
# leads to stays.
mkdir "$work/elsewhere"
printf %s $(($(date +%s) + 600)) >"$work/elsewhere/00000001.hld"
rm -rf "$outb/139c0009.pnt"
ln -s "$work/elsewhere" "$outb/139c0009.pnt"
holds -c client.cfg 2:5020/9.1@fidonet
outcome "linked point directory: not listed through" 0 "$(line "${point[0]}" "${point[1]}" "")"$'\n' \
    "quellnet-holds: warning: not reading ${point[2]}: a symbolic link on the path"
holds -c client.cfg
expect "linked point directory: nothing from it in the full listing" \
    not grep -qF -e "$work/elsewhere" -e "139c0009.pnt/" <<<"$out"
expect "linked point directory: the full listing says why" grep -qxF \
    "quellnet-holds: warning: not reading $outb/139c0009.pnt: a symbolic link" <<<"$err"
holds -c client.cfg --lift 2:5020/9.1@fidonet
expect "linked point directory: not lifted through, status 1" test "$status" = 1
expect "linked point directory: says why" grep -qxF \
    "quellnet-holds: not removing ${point[2]}: a symbolic link on the path" <<<"$err"
expect "linked point directory: the file it leads to stays" test -f "$work/elsewhere/00000001.hld"
rm "$outb/139c0009.pnt"

# defnode: binkd calls an address that has no node line, and the hook and binkd's own try/hold
# hold it. The listing names it by its hold file's place; --lift ADDRESS lifts it, and binkd calls
# it again. The hold file of 2:5020/77 left above is named so too; the flag of no node is of an
# address without a node line.
{ cat client.cfg; echo "defnode 127.0.0.1 -"; } >defnode.cfg
unlisted=(2:5020/88@fidonet "$(flag_of 2:5020/88.0 "$flags")" "$outb/139c0058.hld")
timeout 60 binkd -p -P 2:5020/88 defnode.cfg >/dev/null 2>&1
expect "defnode: binkd calls the unlisted node" grep -qF "call to ${unlisted[0]}" client.log
expect "defnode: the hook raised its flag, binkd wrote its hold file" \
    test -f "${unlisted[1]}" -a -f "${unlisted[2]}"
holds -c defnode.cfg 2:5020/88
outcome "defnode: the unlisted node by address" 0 "$(line "${unlisted[@]}")"$'\n' ""
holds -c defnode.cfg
expect "defnode: the listing names it by address" grep -qxF "$(line "${unlisted[@]}")" <<<"$out"
expect "defnode: the hold file of 2:5020/77 by address" \
    grep -qxF "$(line 2:5020/77@fidonet "" "$stranger_hold")" <<<"$out"
expect "defnode: the lone flag is of an address without a node line" grep -qxF \
    "$(stranger "$stranger_flag" | sed 's/(no node of the configuration)$/(an address without a node line)/')" \
    <<<"$out"
holds -c client.cfg --lift 2:5020/88
outcome "without defnode: no node to lift" 2 "" \
    "quellnet-holds: no node line of client.cfg has the address 2:5020/88"
holds -c defnode.cfg --lift 2:5020/88
outcome "defnode: lifted by address" 0 "${unlisted[0]}: removed ${unlisted[1]} and ${unlisted[2]}"$'\n' ""
before=$(wc -l <client.log)
timeout 60 binkd -p -P 2:5020/88 defnode.cfg >/dev/null 2>&1
expect "defnode: lifted, binkd calls it again" \
    grep -qF "call to ${unlisted[0]}" <(tail -n "+$((before + 1))" client.log)

# The README's examples of listing and lifting (and a translation's, when it has them), run on a
# configuration of their own that holds their node, 2:5020/2@fidonet, by a flag and a hold file.
# shellcheck source=examples.sh
. "$here/examples.sh"
mkdir "$work/doc" "$work/doc/flags" "$work/doc/outb"
sed -e "s|$outb|$work/doc/outb|; s|$flags|$work/doc/flags|" client.cfg >"$work/doc/binkd.cfg"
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
}

# ---- as root, with an account that owns the spool, as ftn owns Debian's ----

# root_setup: the account and Debian's set-up, made once; it fails, said once as skipped, where
# this machine can't work as root with an account of its own.
root_setup() {
conf_dir=$work/etc
log_dir=$work/log
if [ -n "${root_state-}" ]; then
    [ "$root_state" = ready ]
    return
fi
root_state=no
if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null; then
    skip "root's listing and lifting in another user's spool: needs root and useradd"
    return 1
fi
root_state=ready
# Accounts that killed runs of this test left behind: their process is gone.
for left in $(getent passwd | cut -d: -f1 | grep -x 'qn[ht][0-9]*'); do
    kill -0 "${left#qnh}" 2>/dev/null || { userdel "$left"; groupdel "$left-g"; }
done 2>/dev/null
account=qnh$$
groupadd "$account-g" && useradd --system --user-group --groups "$account-g" \
    --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$account" || exit 1
uid=$(id -u "$account")
as_account() { setpriv --reuid "$account" --regid "$account" --init-groups "$@"; }

# Debian's set-up: root's configuration (root 0644) includes one with the nodes' passwords that
# only binkd's user reads (as binkd.inc, ftn 0600); the spool is the account's (0755), and binkd
# runs as the account, its hook making the flag directory (0750).
spool=$conf_dir/debian
mkdir "$conf_dir" "$log_dir"
write_config debian 2:5020/1@fidonet "$down_port" "try 1" "hold 10m" \
    "node 2:5020/2@fidonet 127.0.0.1 -" "node 2:5020/2.1@fidonet 127.0.0.1 -" \
    "node 2:5020/6.1@fidonet 127.0.0.1 -" "include $(q "$conf_dir/debian.inc")" \
    "$(hook_lines debian)"
echo "node 2:5020/3@fidonet 127.0.0.1 secret" >"$conf_dir/debian.inc"
chmod 600 "$conf_dir/debian.inc"
chown "$account:" "$conf_dir/debian.inc" "$log_dir"
chown -R "$account:" "$spool"
sout=$spool/out
sflags=$spool/flags
binkd_run=(setpriv --reuid "$account" --regid "$account" --init-groups)
poll debian 2:5020/2 2:5020/3
binkd_run=()
expect "Debian's set-up: the hook made the flag directory, the account's, 0750" \
    test "$(stat -c '%U %a' "$sflags" 2>/dev/null)" = "$account 750"
debian_node=(2:5020/2@fidonet "$(flag_of 2:5020/2.0 "$sflags")" "$sout/139c0002.hld")
debian_inc=(2:5020/3@fidonet "$(flag_of 2:5020/3.0 "$sflags")" "$sout/139c0003.hld")
for n in debian_node debian_inc; do
    declare -n held=$n
    expect "Debian's set-up: ${held[0]} held by the flag and the hold file" \
        test -f "${held[1]}" -a -f "${held[2]}"
done
unset -n held
no_perl_trouble debian

victim=$work/victim # root's only; its files are named as the spool's
mkdir -m 700 "$victim"
future=$(($(date +%s) + 3000))
for name in 00321c45.hat 139c0002.hld 00000001.hld 002c0b4f.0 009b2df55.hld; do
    printf %s "$future" >"$victim/$name"
done
echo "node hunter2-root-secret" >"$victim/secret"
victim_files=$(cd "$victim" && sha256sum ./* && stat -c '%n %s %Y' ./*)
# shellcheck disable=SC2317 # called through expect
victim_intact() { [ "$(cd "$victim" && sha256sum ./* && stat -c '%n %s %Y' ./*)" = "$victim_files" ]; }
}

scenario_as_root() {
root_setup || return 0
# Root sees what binkd sees: the same lines as the account's, and no warning.
debian_all="$(line "${debian_node[@]}"; line "${debian_inc[@]}")"$'\n'
out=$(as_account "$holds" -c "$conf_dir/debian.cfg" 2>&1)
expect "Debian's set-up: the account lists both nodes" test "$out"$'\n' = "$debian_all"
holds -c "$conf_dir/debian.cfg"
outcome "Debian's set-up: root lists what binkd and the hook honour" 0 "$debian_all" ""
# sudo from a directory that only root can read, such as /root: the include is read as its
# owner, who can't come back there.
mkdir -m 0700 "$work/root-only-cwd"
cd "$work/root-only-cwd" || exit 1
holds -c "$conf_dir/debian.cfg"
outcome "Debian's set-up: root, started in a directory only root can read" 0 "$debian_all" ""
cd "$conf_dir" || exit 1
holds -c "$conf_dir/debian.cfg" --user "$account" 2:5020/3@fidonet
outcome "Debian's set-up: --user, by address" 0 "$(line "${debian_inc[@]}")"$'\n' ""
# Told that binkd runs as root, root judges the flag directory for root; it reads the include,
# and all after it, as the account.
holds -c "$conf_dir/debian.cfg" --user root
outcome "Debian's set-up: --user root" 0 "$(line "${debian_node[0]}" "" "${debian_node[2]}"
    line "${debian_inc[0]}" "" "${debian_inc[2]}")"$'\n' "quellnet-holds: warning: the flag \
directory $sflags belongs to another user, uid $uid, who can write it (mode 0750), so its flags \
hold nothing"

# Root's listing shows nothing from a directory binkd's user can't read, and what that user
# can't remove root doesn't either; a directory of a group of the account's is read.
mkdir -m 700 "$sout/139c0005.pnt"
mkdir -m 750 "$sout/139c0006.pnt"
chgrp "$account-g" "$sout/139c0006.pnt"
printf %s "$future" >"$sout/139c0005.pnt/00000001.hld"
printf %s "$future" >"$sout/139c0006.pnt/00000001.hld"
holds -c "$conf_dir/debian.cfg"
outcome "a directory binkd's user can't read: nothing from it" 0 "$debian_all$(line \
    2:5020/6.1@fidonet "" "$sout/139c0006.pnt/00000001.hld")"$'\n' "quellnet-holds: warning: cannot read the directory \
$sout/139c0005.pnt: Permission denied, so nothing in it is listed"
holds -c "$conf_dir/debian.cfg" --lift 2:5020/6.1@fidonet
outcome "what binkd's user can't remove, root doesn't" 1 "" "quellnet-holds: cannot remove \
$sout/139c0006.pnt/00000001.hld: Permission denied"
rm -rf "$sout/139c0005.pnt" "$sout/139c0006.pnt"

# Listing through a link: the account plants a point directory and another zone's outbound
# that lead to root's directory. Nothing of it is listed.
as_account ln -s "$victim" "$sout/1234abcd.pnt"
as_account ln -s "$victim" "$sout.001"
holds -c "$conf_dir/debian.cfg"
outcome "planted links: not listed through" 0 "$debian_all" "quellnet-holds: warning: not reading \
$sout.001: a symbolic link
quellnet-holds: warning: not reading $sout/1234abcd.pnt: a symbolic link"
rm "$sout/1234abcd.pnt" "$sout.001"

# The race: the account swaps a real point directory and a link to root's directory, over and
# over (renameat2 with RENAME_EXCHANGE), and keeps a hold file in the real one, while root lifts
# the point's hold, for 30 s and 200 lifts at least. Nothing outside the spool is removed.
cp "$here/holds_swap.pl" "$work/swap.pl"
as_account mkdir "$sout/139c0002.pnt"
as_account ln -s "$victim" "$sout/swap"
setpriv --reuid "$account" --regid "$account" --init-groups perl "$work/swap.pl" "$sout" \
    "$future" >"$work/swaps" 2>&1 & # not through a function: its own process id is stopped
swapper=$!
daemons+=("$swapper")
lifts=0 removed=0 linked=0 denied=0 outside=0 started=$SECONDS
while [ "$lifts" -lt 200 ] || [ $((SECONDS - started)) -lt 30 ]; do
    holds -c "$conf_dir/debian.cfg" --lift 2:5020/2.1@fidonet
    lifts=$((lifts + 1))
    case $out in *": removed "*) removed=$((removed + 1)) ;; esac
    case $err in *"a symbolic link on the path"*) linked=$((linked + 1)) ;; esac
    case $err in *"Permission denied"*) denied=$((denied + 1)) ;; esac
    if [ ! -e "$victim/00000001.hld" ]; then
        outside=$((outside + 1))
        printf %s "$future" >"$victim/00000001.hld"
        touch -d "@$(awk '$1 == "./00000001.hld" { print $3 }' <<<"$victim_files")" \
            "$victim/00000001.hld"
    fi
done
took=$((SECONDS - started))
stop "$swapper"
swaps=$(cat "$work/swaps")
echo "race: $lifts lifts in $took s against $swaps exchanges: $removed removed in the spool," \
    "$linked refused (a link on the way), $denied denied to the account, $outside outside the spool"
expect "race: the account swapped all along ($swaps)" test "$swaps" -gt 1000 2>/dev/null
expect "race: lifts met the real directory ($removed) and the link ($linked)" \
    test "$removed" -gt 0 -a "$linked" -gt 0
expect "race: 0 removals outside the spool" test "$outside" = 0
expect "race: root's directory intact" victim_intact
rm -rf "$sout/139c0002.pnt" "$sout/swap"

# As binkd's user, root lifts in the spool; the files were the account's.
holds -c "$conf_dir/debian.cfg" --lift 2:5020/2@fidonet
outcome "Debian's set-up: root lifts" 0 "${debian_node[0]}: removed ${debian_node[1]} and \
${debian_node[2]}"$'\n' ""

# Swapped directories: the account replaces the flag directory and the outbound by links to
# root's directory. Where the include is the account's, root reads the rest and works in the
# spool as the account, who can't reach root's directory. Where the configuration is all root's,
# neither path tells binkd's user, as the account could have made both links: root refuses. With
# --user, root is the account again.
grep -v '^include ' "$conf_dir/debian.cfg" >"$conf_dir/rootonly.cfg"
as_account mv "$sflags" "$spool/flags.real"
as_account mv "$sout" "$spool/out.real"
as_account ln -s "$victim" "$sflags"
as_account ln -s "$victim" "$sout"
untold="quellnet-holds: cannot find binkd's user: the outbound $sout is a symbolic link that \
another user could have made, and the flag directory $sflags is a symbolic link that another user \
could have made. Name binkd's user with --user."
denied="quellnet-holds: cannot remove $sflags/00321c45.hat: Permission denied
quellnet-holds: cannot remove $sout/139c0002.hld: Permission denied"
unread="quellnet-holds: warning: cannot read the directory $sflags: Permission denied, so nothing in \
it is listed
quellnet-holds: warning: cannot read the directory $sout: Permission denied, so nothing in it is \
listed"
swapped=( # configuration and arguments | status | stderr
    "debian.cfg --lift 2:5020/2@fidonet|1|$denied"
    "debian.cfg|0|$unread"
    "rootonly.cfg --lift 2:5020/2@fidonet|2|$untold"
    "rootonly.cfg|2|$untold"
    "rootonly.cfg --user $account --lift 2:5020/2@fidonet|1|$denied"
)
for case in "${swapped[@]}"; do
    IFS='|' read -r arguments want_status _ <<<"$case"
    # shellcheck disable=SC2086 # the arguments hold no blanks of their own
    holds -c "$conf_dir/"$arguments
    outcome "swapped directories: $arguments" "$want_status" "" "${case#*|*|}"
    expect "swapped directories: $arguments: root's directory intact" victim_intact
done
rm "$sflags" "$sout"
mv "$spool/flags.real" "$sflags"
mv "$spool/out.real" "$sout"

# A sudo rule with -c: the account's own configuration names root's directory as the outbound
# and the flag directory (its flags named as certificate hash links, 002c0b4f.0 for
# 2:155/188245), or includes root's secret. It is read as the account, who can't reach them; one
# that others can write, or root's in a directory of the account's, is refused.
home=$work/home
mkdir "$home"
chown "$account:" "$home"
sysop_config() { # NAME FLAGS [LINE]: the account's configuration NAME.cfg in its directory
    # shellcheck disable=SC2016 # the sh program expands its $1 itself
    as_account sh -c 'cat >"$1"' - "$home/$1.cfg" <<EOF
domain fidonet $victim 2
address 2:5020/1@fidonet
perl-var quellnet_flags $2
node 2:155/188245@fidonet -
node 2:5020/2@fidonet -
${3-}
EOF
}
sysop_config certs "$victim/.0"
sysop_config hat "$victim"
sysop_config secret "$victim" "include $victim/secret"
sysop_config open "$victim"
chmod 666 "$home/open.cfg"
cp "$home/hat.cfg" "$home/root.cfg"
echo "include $(q "$home/secret.cfg")" >"$conf_dir/through.cfg"
# A file of root's that others can't read, named by the sudo rule's -c: an error shows no word.
mkdir -m 700 "$work/private"
printf 'domain fidonet /var/spool/ftn/outb 2\naddress 2:5020/1\nnode hunter2-root-secret\n' >"$work/private/binkd.cfg"
chmod 600 "$work/private/binkd.cfg"
sudo_c=( # configuration | lifted | status | stderr
    "$home/certs.cfg|2:155/188245|1|quellnet-holds: cannot remove $victim/002c0b4f.0: Permission denied
quellnet-holds: cannot remove $victim/009b2df55.hld: Permission denied"
    "$home/hat.cfg|2:5020/2|1|quellnet-holds: cannot remove $victim/00321c45.hat: Permission denied
quellnet-holds: cannot remove $victim/139c0002.hld: Permission denied"
    "$home/secret.cfg|2:5020/2|2|quellnet-holds: $home/secret.cfg: line 6: an include can't be read: $victim/secret"
    "$conf_dir/through.cfg|2:5020/2|2|quellnet-holds: $home/secret.cfg: line 6: an include can't be read: $victim/secret"
    "$home/open.cfg|2:5020/2|2|quellnet-holds: $home/open.cfg is refused: others than its owner can write it (mode 0666)"
    "$home/root.cfg|2:5020/2|2|quellnet-holds: $home/root.cfg is refused: its directory $home belongs to another user, uid $uid, who can write it (mode 0755)"
    "$work/private/binkd.cfg|2:5020/2|2|quellnet-holds: $work/private/binkd.cfg: line 3: binkd would refuse this line (its words are not shown: others can't read the file)"
    "/dev/zero|2:5020/2|2|quellnet-holds: /dev/zero is refused: it is not a regular file"
)
for case in "${sudo_c[@]}"; do
    IFS='|' read -r config lifted want_status _ <<<"$case"
    holds -c "$config" --lift "$lifted"
    outcome "sudo -c ${config#"$work"/} --lift $lifted" "$want_status" "" "${case#*|*|*|}"
    expect "sudo -c ${config#"$work"/}: nothing of root's secret" not grep -q hunter2 <<<"$out$err"
    expect "sudo -c ${config#"$work"/}: root's directory intact" victim_intact
done

# A binkd run as root, whose spool lies in a directory of the account's: nothing in it is
# listed or lifted, as the account could redirect it. When it has done so, the links tell no
# user, and root refuses.
rootspool=$home/rootspool
mkdir -p "$rootspool/out" "$rootspool/flags"
chmod 750 "$rootspool/flags"
printf %s "$future" >"$rootspool/out/139c0002.hld"
touch "$rootspool/flags/00321c45.hat"
printf 'domain fidonet %s 2\naddress 2:5020/1\nnode 2:5020/2 -\nperl-var quellnet_flags %s\n' \
    "$(q "$rootspool/out")" "$(q "$rootspool/flags")" >"$conf_dir/rootbinkd.cfg"
root_redirect="lies in $home, which belongs to another user, uid $uid, who can write it (mode 0755)"
holds -c "$conf_dir/rootbinkd.cfg"
outcome "a root binkd's spool in the account's directory: nothing listed" 0 "" "quellnet-holds: \
warning: the flag directory $rootspool/flags $root_redirect, and binkd's user is root, so nothing \
in it is listed
quellnet-holds: warning: the outbound $rootspool/out $root_redirect, and binkd's user is root, so \
nothing in it is listed"
holds -c "$conf_dir/rootbinkd.cfg" --lift 2:5020/2@fidonet
expect "a root binkd's spool in the account's directory: nothing lifted, status 1" \
    test "$status" = 1 -a -z "$out" -a -f "$rootspool/out/139c0002.hld" \
    -a -f "$rootspool/flags/00321c45.hat"
as_account mv "$rootspool" "$home/rootspool.old"
as_account mkdir "$rootspool"
as_account ln -s "$victim" "$rootspool/out"
as_account ln -s "$victim" "$rootspool/flags"
holds -c "$conf_dir/rootbinkd.cfg" --lift 2:5020/2@fidonet
outcome "a root binkd's spool redirected: refused" 2 "" "quellnet-holds: cannot find binkd's \
user: the outbound $rootspool/out is a symbolic link that another user could have made, and the \
flag directory $rootspool/flags is a symbolic link that another user could have made. Name \
binkd's user with --user."
expect "a root binkd's spool redirected: root's directory intact" victim_intact
}
# ---- binkd's user judged over the whole path ----

scenario_whole_path() {
root_setup || return 0
# A third account's directory, linked into the spool by the spool's owner: root must not take
# the third account for binkd's user, nor remove its files. A link that root made, in a directory
# that only root can write, is followed.
third=qnt$$
useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$third" || exit 1
as_third() { setpriv --reuid "$third" --regid "$third" --init-groups "$@"; }
spool3=$work/spool3
mkdir -m 755 "$spool3" "$work/third" "$work/rootlinks"
mkdir -m 750 "$spool3/flags"
chown "$account:" "$spool3" "$spool3/flags"
chown "$third:" "$work/third"
as_third mkdir -m 755 "$work/third/outb"
as_third mkdir -m 750 "$work/third/flags"
as_account ln -s "$work/third" "$spool3/binkd"
ln -s ../third "$work/rootlinks/binkd"
third_files=("$work/third/flags/00321c45.hat" "$work/third/outb/139c0002.hld")
third_config() { # NAME OUTBOUND FLAGS: root's configuration NAME.cfg with node 2:5020/2
    printf 'domain fidonet %s 2\naddress 2:5020/1\nnode 2:5020/2 -\nperl-var quellnet_flags %s\n' \
        "$(q "$2")" "$(q "$3")" >"$conf_dir/$1.cfg"
}
third_config third-both "$spool3/binkd/outb" "$spool3/binkd/flags"
third_config third-out "$spool3/binkd/outb" "$spool3/flags"
third_config third-root "$work/rootlinks/binkd/outb" "$work/rootlinks/binkd/flags"
through="passes through the symbolic link $spool3/binkd, which another user could have made"
third_cases=( # configuration | status | the third account's files stay | stdout | stderr
    "third-both|2|yes||quellnet-holds: cannot find binkd's user: the outbound \
$spool3/binkd/outb $through, and the flag directory $spool3/binkd/flags $through. Name binkd's \
user with --user."
    "third-out|1|yes||quellnet-holds: cannot remove $spool3/binkd/outb/139c0002.hld: Permission \
denied"
    "third-root|0|no|2:5020/2@fidonet: removed $work/rootlinks/binkd/flags/00321c45.hat and \
$work/rootlinks/binkd/outb/139c0002.hld|"
)
for case in "${third_cases[@]}"; do
    IFS='|' read -r name want_status stay want_out want_err <<<"$case"
    want_out=${want_out:+$want_out$'\n'}
    as_third touch "${third_files[0]}"
    # shellcheck disable=SC2016 # the sh program expands its $1 and $2 itself
    as_third sh -c 'printf %s "$1" >"$2"' - "$future" "${third_files[1]}"
    holds -c "$conf_dir/$name.cfg" --lift 2:5020/2@fidonet
    outcome "a third account's directory: $name" "$want_status" "$want_out" "$want_err"
    if [ "$stay" = yes ]; then
        expect "a third account's directory: $name: its files stay" \
            test -f "${third_files[0]}" -a -f "${third_files[1]}"
    fi
done
}

# ---- every directory skipped is named ----

scenario_skipped_named() {
root_setup || return 0
needs as_root
# The outbound replaced by a link to a directory that binkd's user can't enter: it is named, and
# a lift exits 1, as the hold file in it could not be reached.
mkdir -m 700 "$work/closed"
mkdir "$work/closed/out"
as_account mv "$sout" "$spool/out.real"
as_account ln -s "$work/closed/out" "$sout"
as_account touch "${debian_node[1]}"
closed="cannot enter the outbound $sout: Permission denied, so nothing in it is"
holds -c "$conf_dir/debian.cfg"
outcome "an outbound that binkd's user can't enter: listed" 0 "$(line "${debian_node[0]}" \
    "${debian_node[1]}" ""; line "${debian_inc[0]}" "${debian_inc[1]}" "")"$'\n' \
    "quellnet-holds: warning: $closed listed"
holds -c "$conf_dir/debian.cfg" --lift 2:5020/2@fidonet
outcome "an outbound that binkd's user can't enter: lifted" 1 \
    "${debian_node[0]}: removed ${debian_node[1]}"$'\n' "quellnet-holds: $closed removed"
rm "$sout"
mv "$spool/out.real" "$sout"

# A point's directory planted as a link is named once, though a listing with defnode comes to it
# twice: for the nodes binkd calls without a node line, then for the files that none explains.
{ cat "$conf_dir/debian.cfg"; echo "defnode 127.0.0.1 -"; } >"$conf_dir/defnode.cfg"
as_account ln -s "$victim" "$sout/1234abcd.pnt"
holds -c "$conf_dir/defnode.cfg"
outcome "a planted link named once" 0 "$(line "${debian_inc[@]}")"$'\n' \
    "quellnet-holds: warning: not reading $sout/1234abcd.pnt: a symbolic link"
rm "$sout/1234abcd.pnt"
}

# ---- Root reads only a configuration that no other user chose ----
scenario_chosen_configuration() {
root_setup || return 0
# A sudo rule such as "user ALL=(root) NOPASSWD: /usr/bin/quellnet-holds --lift *" lets its user
# choose the arguments and, with env_keep, the environment. sudo is simulated: root runs the
# command with what the user chose. The user aims at root's directory $victim.
payload=$'\n'"domain fidonet $victim 2"$'\n'"address 2:5020/999"$'\n'"node 2:5020/2 - -"$'\n'
payload+="perl-var quellnet_flags $victim"$'\n'
# environ_holds: the command reads the caller's environment as its configuration.
# shellcheck disable=SC2317 # called through eval
environ_holds() {
    out=$(env "QUELLNET_T_PAYLOAD=$payload" "$holds" -c /proc/self/environ --lift 2:5020/2 \
        2>"$work/err"; rc=$?; printf x; exit "$rc")
    status=$?
    out=${out%x}
    err=$(cat "$work/err")
}
chosen=( # name | how the command runs | what it says
    "the caller's text as a second -c|holds --lift -c \"\$payload\" -c /proc/self/cmdline 2:5020/2|usage: "
    "a pinned -c, then the caller's|holds --lift -c $conf_dir/debian.cfg -c /proc/self/cmdline 2:5020/2 \"\$payload\"|usage: "
    "the caller's environment as the configuration|environ_holds|/proc/self/environ is refused: it lies on a proc file system"
    "the caller's arguments as the configuration|holds -c /proc/self/cmdline --user \"\$payload\"|/proc/self/cmdline is refused: it lies on a proc file system"
)
for case in "${chosen[@]}"; do
    IFS='|' read -r name command said <<<"$case"
    eval "$command"
    expect "chosen configuration: $name: status 2, nothing removed" \
        test "$status" = 2 -a -z "$out"
    expect "chosen configuration: $name: refused" grep -qF -- "$said" <<<"$err"
    expect "chosen configuration: $name: root's directory intact" victim_intact
done

# Nothing of a file that others can't read is shown. A missing file and one that can't be read
# say the same.
for missing in "$victim/nothing/binkd.cfg" "$victim/secret/binkd.cfg"; do
    holds -c "$missing"
    outcome "a root-only path: -c $missing" 2 "" "quellnet-holds: cannot read $missing: it is \
missing, or it can't be read"
done
[ -d "$work/private" ] || mkdir -m 700 "$work/private" # as_root made it, if it ran
mkdir -m 755 "$work/shared"
for what in secret nothing; do
    printf '# the secret\ninclude %s\n' "$(q "$victim/$what")" \
        >"$work/shared/$what.inc"
    chown "$account:" "$work/shared/$what.inc"
    chmod 600 "$work/shared/$what.inc"
    printf 'domain fidonet /var/spool/ftn/outb 2\naddress 2:5020/1\n# TOPSECRET-word-7f3a\ninclude %s\n' \
        "$(q "$work/shared/$what.inc")" >"$work/private/$what.cfg"
    chmod 600 "$work/private/$what.cfg"
    holds -c "$work/private/$what.cfg"
    outcome "an include of $what: one message, no names" 2 "" "quellnet-holds: the include at \
$work/private/$what.cfg: line 4: line 2: an include can't be read"
done
# A wrong line of a file of the account's that others can't read, which root's includes: read
# as the account, its words are still not shown.
printf 'node TOPSECRET-word-7f3a\n' >"$work/shared/wrong.inc"
chown "$account:" "$work/shared/wrong.inc"
chmod 600 "$work/shared/wrong.inc"
printf 'domain fidonet /var/spool/ftn/outb 2\naddress 2:5020/1\ninclude %s\n' \
    "$(q "$work/shared/wrong.inc")" >"$conf_dir/wrong.cfg"
holds -c "$conf_dir/wrong.cfg"
outcome "a wrong line of the account's hidden file shows no word" 2 "" "quellnet-holds: \
$work/shared/wrong.inc: line 1: binkd would refuse this line (its words are not shown: others \
can't read the file)"
printf 'domain fidonet /var/spool/ftn/outb 2\ninclude /nowhere/TOPSECRET-word-7f3a\n' \
    >"$work/private/named.cfg"
chmod 600 "$work/private/named.cfg"
holds -c "$work/private/named.cfg"
outcome "a hidden file's missing include is not named" 2 "" "quellnet-holds: \
$work/private/named.cfg: line 2: an include can't be read"
}

# ---- %NAME% as root ----
scenario_name_as_root() {
root_setup || return 0
# A sudo rule with env_keep lets its user choose the environment: sudo is simulated, root runs the
# command in the environment that user chose. The user aims at root's directory $victim.
# %NAME% as root is binkd's own: a running binkd of the configuration gives it, never the caller.
espool=$conf_dir/envspool
mkdir -p "$espool/out" "$espool/flags" "$espool/in"
printf %s "$future" >"$espool/out/139c0002.hld"
touch "$espool/flags/00321c45.hat"
env_port=$(free_port)
cat >"$conf_dir/envspool.cfg" <<EOF
domain fidonet %QUELLNET_T_SPOOL%/out 2
address 2:5020/1@fidonet
sysname envspool
sysop tester
location loopback
nodeinfo 115200,TCP,BINKP
log $(q "$log_dir/envspool.log")
loglevel 4
inbound %QUELLNET_T_SPOOL%/in
inbound-nonsecure %QUELLNET_T_SPOOL%/in
temp-inbound %QUELLNET_T_SPOOL%/in
iport $env_port
oport $env_port
node 2:5020/2@fidonet -
perl-var quellnet_flags %QUELLNET_T_SPOOL%/flags
EOF
chmod 600 "$conf_dir/envspool.cfg"
# The caller aims at root's files in $aim, as binkd's spool is laid out.
aim=$work/aim
mkdir -m 700 "$aim" "$aim/out" "$aim/flags"
printf %s "$future" >"$aim/out/139c0002.hld"
touch "$aim/flags/00321c45.hat"
# shellcheck disable=SC2317 # called through expect
aim_intact() { [ -f "$aim/out/139c0002.hld" ] && [ -f "$aim/flags/00321c45.hat" ]; }
# A binkd that listens has written its title over its environment, so /proc can't show it: the
# line is refused (unless another binkd on the machine shows an environment without the name),
# and the caller's value is never taken.
binkd_run=(env "QUELLNET_T_SPOOL=$espool")
start_daemon envspool -s
binkd_run=()
env_binkd=$daemon_pid
expect "envspool: binkd listens" wait_for 'servmgr listen' "$log_dir/envspool.log"
QUELLNET_T_SPOOL=$aim holds -c "$conf_dir/envspool.cfg" --lift 2:5020/2@fidonet
expect "%NAME% as root, binkd's environment unknown: nothing of the caller's aim removed" aim_intact
expect "%NAME% as root, binkd's environment unknown: nothing of binkd's spool removed" \
    test -f "$espool/out/139c0002.hld" -a -f "$espool/flags/00321c45.hat"
expect "%NAME% as root, binkd's environment unknown: refused, or the name is empty" \
    test "$status:$out$err" = "2:quellnet-holds: $conf_dir/envspool.cfg: line 1: a %NAME% in it \
takes the environment of binkd, and no running binkd shows root its environment" \
    -o "$status:$out" = "0:2:5020/2@fidonet: not held"$'\n'
stop "$env_binkd"
# A binkd that loads its hook file has its environment as it started: that value is taken.
echo 'sleep 60; 1;' >"$conf_dir/slow.pl"
echo "perl-hooks $(q "$conf_dir/slow.pl")" >>"$conf_dir/envspool.cfg"
binkd_run=(env "QUELLNET_T_SPOOL=$espool")
start_daemon envspool -s
binkd_run=()
env_binkd=$daemon_pid
shown_environment() {
    tr '\0' '\n' <"/proc/$env_binkd/environ" 2>/dev/null | grep -qx "QUELLNET_T_SPOOL=$espool"
}
for _ in $(seq 50); do shown_environment && break; sleep 0.1; done
expect "envspool: binkd shows its environment" shown_environment
QUELLNET_T_SPOOL=$aim holds -c "$conf_dir/envspool.cfg" --lift 2:5020/2@fidonet
expect "%NAME% as root: nothing of the caller's aim removed" aim_intact
outcome "%NAME% as root: binkd's value, not the caller's" 0 "2:5020/2@fidonet: removed \
$espool/flags/00321c45.hat and $espool/out/139c0002.hld"$'\n' ""
expect "%NAME% as root: root's directory intact" victim_intact
stop "$env_binkd"
}

# Reading is linear in the domain lines. binkd 1.1a is quadratic there itself, so a bound of 3
# times binkd -d's time on 40,000 domains and nodes is generous, and still caught the quadratic
# reading (5 times binkd's).
scenario_many_domains() {
perl -e 'print "domain fidonet /nonexistent/outb 2\naddress 2:5020/1\@fidonet\n";
    printf "domain d%d /nonexistent/o%d %d\nnode %d:1/%d\@d%d -\n", $_, $_, $_ + 3, $_ + 3, $_, $_
        for 1 .. 40_000' >"$work/big.cfg"
start=$EPOCHREALTIME
binkd -d "$work/big.cfg" >/dev/null 2>&1
binkd_time=$(perl -e 'printf "%.2f", $ARGV[1] - $ARGV[0]' "$start" "$EPOCHREALTIME")
start=$EPOCHREALTIME
holds -c "$work/big.cfg" 4:1/1.0
holds_time=$(perl -e 'printf "%.2f", $ARGV[1] - $ARGV[0]' "$start" "$EPOCHREALTIME")
echo "40,000 domains and nodes: binkd -d $binkd_time s, quellnet-holds $holds_time s"
expect "40,000 domains and nodes: read (status $status)" test "$status" = 0
# shellcheck disable=SC2016 # perl expands its own $ARGV
expect "40,000 domains and nodes: quellnet-holds $holds_time s, under 3 times binkd's $binkd_time s" \
    perl -e 'exit !($ARGV[0] < 3 * $ARGV[1])' "$holds_time" "$binkd_time"
}

# Without binkd, the documentation alone, if it is named or none is.
if ! command -v binkd >/dev/null || ! command -v setpriv >/dev/null; then
    skip "binkd or setpriv is not installed (Debian: binkd, util-linux)"
    run_scenarios_among documentation "$0" "$@"
    finish
    exit
fi
run_scenarios "$0" "$@"
finish
