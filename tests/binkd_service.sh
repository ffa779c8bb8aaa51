#!/usr/bin/env bash
# The packaged hook and tool under Debian's binkd service: a client binkd runs in the sandbox that
# the installed unit file describes (its user, group, read-only system, writable paths, private
# /tmp), with the tool and the hook installed from the build's .deb. Each case is a scenario_
# function: the named ones run, or all in their order here. Then the package is purged and the
# test's directories are removed, whichever ran.
# Usage: binkd_service.sh BUILD-DIR [SCENARIO...]
# One scenario (as root, under the lock of the machine's package tests):
#   flock /root/ci/pkg.lock bash tests/binkd_service.sh build/linux shell_call
# shellcheck disable=SC2016 # the perl and sh programs in single quotes expand nothing on purpose
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
# shellcheck source=binkd_lib.sh
. "$here/binkd_lib.sh"
# shellcheck source=examples.sh
. "$here/examples.sh"
build=$(cd "$1" && pwd)
shift
unit=/lib/systemd/system/binkd.service
hook=/usr/share/quellnet/binkd/quellnet.pl
default_flags=/var/spool/ftn/quellnet
cron_file=/etc/cron.d/quellnet

# not_here WHY: this machine can't run the test.
not_here() {
    skip "$1"
    finish
    exit
}
[ "$(id -u)" = 0 ] || not_here "needs root: it installs the package and builds the sandbox"
# shellcheck source=../scripts/deps.sh
. "$here/../scripts/deps.sh"
need_packages binkd >/dev/null || not_here "binkd is not installed and can't be"
[ -f "$unit" ] || not_here "no $unit"
unshare -m true 2>/dev/null || not_here "no mount namespace can be made here (unshare -m)"
command -v setpriv >/dev/null || not_here "no setpriv"

# unit_value KEY: the unit's setting KEY, the last assignment in its [Service] section.
unit_value() {
    sed -n '/^\[Service\]/,/^\[/s/^'"$1"'=//p' "$unit" | tail -n 1
}
service_user=$(unit_value User)
service_group=$(unit_value Group)
protect_system=$(unit_value ProtectSystem)
private_tmp=$(unit_value PrivateTmp)
no_new_privs=$(unit_value NoNewPrivileges)
# ReadWritePaths= adds paths (an empty one clears them); a leading - or + only says how to apply.
writable=()
while IFS= read -r line; do
    [ -z "$line" ] && { writable=(); continue; }
    for path in $line; do writable+=("${path#[-+]}"); done
done < <(sed -n '/^\[Service\]/,/^\[/s/^ReadWritePaths=//p' "$unit")
id "$service_user" >/dev/null 2>&1 || not_here "no user $service_user, which $unit runs binkd as"
[ ${#writable[@]} -gt 0 ] || not_here "$unit names no writable path"
spool_root=
log_root=
for path in "${writable[@]}"; do
    case $path in
    /var/log/*) log_root=${path%/} ;;
    /var/spool/ftn | /var/spool/ftn/) spool_root=/var/spool/ftn ;;
    esac
done
if [ "$spool_root" != /var/spool/ftn ] || [ -z "$log_root" ]; then
    not_here "$unit does not let binkd write to /var/spool/ftn and a log directory"
fi

# One run at a time on this machine: the test installs the package and uses the default flag
# directory, which every run shares. The lock is on the spool directory itself, so no file stays.
exec 9<"$spool_root"
flock -w 600 9 || not_here "another run of this test holds its lock on $spool_root"

# What a run changes outside its own directories is noted in a journal as it goes, so that a run
# killed before its cleanup (a timeout, a cancelled job) is undone by the next one.
journal=/var/lib/quellnet-service-test.journal
package_installed() { dpkg-query -W -f='${Status}' quellnet 2>/dev/null | grep -q 'install ok installed'; }
# dpkg knows the package, installed or only its configuration left (removed, not purged).
package_known() { dpkg-query -W -f='${Status}' quellnet 2>/dev/null | grep -q ' installed$\| config-files$'; }
# The purge takes the flags of the default flag directory, so it runs before a sysop's is back.
undo_killed_run() {
    [ -f "$journal" ] || return 0
    echo "undoing what a killed run of this test left behind"
    local entry path
    grep -qx package "$journal" && package_known && while_locked dpkg --purge quellnet >/dev/null
    grep -qx made "$journal" && rm -rf "$default_flags"
    grep -qx devlog "$journal" && rm -f /dev/log
    while read -r entry path; do
        if [ "$entry" != saved ] || [ ! -d "$path" ]; then continue; fi
        if [ -e "$path/quellnet" ]; then
            rm -rf "$default_flags"
            mv "$path/quellnet" "$default_flags"
        fi
        [ ! -e "$path/cron" ] || mv "$path/cron" "$cron_file"
        rmdir "$path"
    done <"$journal"
    rm -rf "$spool_root"/quellnet-test.* "$log_root"/quellnet-test.* /var/lib/quellnet-test.*
    rm -f "$journal"
}
undo_killed_run
package_installed &&
    not_here "a quellnet package is installed here; this test installs and removes its own"

installed=
spool=
logs=
outside=
saved=
made_default=
before_cleanup() {
    stop_all
    if [ -n "$installed" ]; then
        while_locked dpkg --purge quellnet >"$work/dpkg-purge.log" 2>&1 || cat "$work/dpkg-purge.log"
        installed=
    fi
    if [ -n "$made_default" ]; then
        rm -rf "$default_flags"
        made_default=
    fi
    if [ -n "$saved" ]; then
        [ -e "$saved/quellnet" ] && mv "$saved/quellnet" "$default_flags"
        [ -e "$saved/cron" ] && mv "$saved/cron" "$cron_file"
        rmdir "$saved"
        saved=
    fi
    rm -rf "$spool" "$logs" "$outside"
    spool='' logs='' outside=''
    rm -f "$journal"
}
trap 'exit 1' INT TERM HUP # so that the cleanup runs
enter_work_dir

# The package as a user has it.
make_packages "$build"
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
deb=$work/out/quellnet_${version}_$deb_arch.deb
# The sysop's default flag directory and cron file, if any, are kept aside while the package's
# are there.
saved=$(mktemp -d "$spool_root/quellnet-saved.XXXXXX")
echo "saved $saved" >>"$journal"
[ ! -e "$default_flags" ] || mv "$default_flags" "$saved/quellnet"
[ ! -e "$cron_file" ] || mv "$cron_file" "$saved/cron"
made_default=1
echo made >>"$journal"
echo package >>"$journal"
if while_locked dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1; then
    installed=1
else
    fail "dpkg -i $(basename "$deb")" "$(cat "$work/dpkg-i.log")"
    finish
    exit 1
fi
expect "the package installs the hook" test -f "$hook"
expect "the package installs the tool" test -x /usr/bin/quellnet

# The test's own directories: the configurations and outbounds in the spool, the logs in the
# log directory, all the service user's; a flag directory outside every writable path.
spool=$(mktemp -d "$spool_root/quellnet-test.XXXXXX")
logs=$(mktemp -d "$log_root/quellnet-test.XXXXXX")
outside=$(mktemp -d /var/lib/quellnet-test.XXXXXX)
chown "$service_user:$service_group" "$spool" "$logs" "$outside"
# The hook makes the default flag directory when it is missing: the postinst's goes.
rm -rf "$default_flags"

# in_service COMMAND...: COMMAND as the service runs binkd, in a mount namespace of its own:
# the system read-only as ProtectSystem says, the writable paths bound read-write, a private /tmp,
# the unit's user and group, and systemd's environment of a service.
sandbox() {
    local path read_only=()
    case $protect_system in
    strict) read_only=(/) ;;
    full) read_only=(/usr /boot /efi /etc) ;;
    yes | true | on | 1) read_only=(/usr /boot /efi) ;;
    "" | no | false | off | 0) ;;
    *) echo "ProtectSystem=$protect_system is not known here" >&2 && exit 1 ;;
    esac
    for path in "${read_only[@]}"; do
        if [ "$path" = / ]; then
            mount -o remount,bind,ro / || exit 1
        elif [ -d "$path" ]; then
            mount --bind "$path" "$path" && mount -o remount,bind,ro "$path" || exit 1
        fi
    done
    for path in "${writable[@]}"; do
        [ -d "$path" ] || continue
        mount --bind "$path" "$path" && mount -o remount,bind,rw "$path" || exit 1
    done
    case $private_tmp in
    yes | true | on | 1) mount -t tmpfs tmpfs /tmp && mount -t tmpfs tmpfs /var/tmp || exit 1 ;;
    esac
    local privs=(--reuid "$service_user" --regid "$service_group" --init-groups)
    case $no_new_privs in yes | true | on | 1) privs+=(--no-new-privs) ;; esac
    local home
    home=$(getent passwd "$service_user" | cut -d: -f6)
    exec setpriv "${privs[@]}" env -i HOME="$home" USER="$service_user" LOGNAME="$service_user" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
# The lock's descriptor is not the service's.
sandbox_script="exec 9<&-; $(declare -p protect_system private_tmp no_new_privs service_user \
    service_group writable); $(declare -f sandbox); sandbox \"\$@\""
in_service() { unshare -m bash -c "$sandbox_script" sandbox "$@"; }

# The harness runs binkd in the sandbox; the configurations and outbounds are in the spool, the
# logs in the log directory; the hook runs the packaged tool from PATH.
conf_dir=$spool
log_dir=$logs
binkd_run=(unshare -m bash -c "$sandbox_script" sandbox)
hook_tool=
down_port=$(free_port) # nothing ever listens here: a call fails at once

# The sandbox itself: the unit's user, a read-only system, writable spool and log, private /tmp.
scenario_sandbox() {
    local view
    view=$(mktemp /tmp/quellnet-view.XXXXXX)
    expect "sandbox: the unit's user" test "$(in_service id -un)" = "$service_user"
    expect "sandbox: the system is read-only" \
        in_service bash -c '! touch "$1/probe" 2>/dev/null' - "$outside"
    expect "sandbox: the spool is writable" in_service touch "$spool/probe"
    expect "sandbox: the log directory is writable" in_service touch "$logs/probe"
    expect "sandbox: /tmp is its own" in_service test ! -e "$view"
    expect "sandbox: the tool on PATH is the package's" \
        test "$(in_service bash -c 'command -v quellnet')" = /usr/bin/quellnet
    rm -f "$spool/probe" "$logs/probe" "$view"
}

# client NAME [LINE...]: a client configuration NAME.cfg in the spool that logs to NAME.log in
# the log directory and loads the packaged hook, as a sysop's binkd.cfg would; all the service
# user's.
client() {
    local name=$1
    shift
    write_config "$name" 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/3@fidonet 127.0.0.1:$down_port -" "perl-hooks $(q "$hook")" "$@"
    chown -R "$service_user:$service_group" "$spool"
}

# No perl-var at all: the default flag directory, missing, is made by the hook as the service's
# user; the failed call raises the hold there. The next call is skipped and binkd's hold file,
# written by the service's user, keeps binkd from the one after it.
scenario_default_flags() {
    client plain
    poll plain 2:5020/3
    expect "default: the call is tried" called
    expect "default: the tool's report line logged" \
        logged "QUELLNET: trafic for 2:5020/3 hold (HAT) for one hour. (status 0)"
    expect "default: the hook makes the directory" test -d "$default_flags"
    expect "default: the directory's mode is 0750" \
        test "$(stat -c %a "$default_flags" 2>/dev/null)" = 750
    expect "default: the directory is the service user's" \
        test "$(stat -c %U "$default_flags" 2>/dev/null)" = "$service_user"
    local flag hold until
    flag=$(flag_of 2:5020/3@fidonet "$default_flags")
    expect "default: the flag raised there" test -f "$flag"
    expect "default: no other file there" \
        test "$(ls "$default_flags" 2>/dev/null)" = "$(basename "$flag")"
    poll plain 2:5020/3
    expect "default: next call not tried" not_called
    expect "default: binkd skips the call" logged "call aborted by Perl on_call()"
    hold=$(hold_file_of plain 2:5020/3@fidonet)
    until=$(($(mtime "$flag") + 3600))
    expect "default: the log says until when, by the flag and binkd's hold file" test "$(said 1 \
        "quellnet: 2:5020/3@fidonet is held until $(shown "$until") by $flag; binkd holds it by $hold")" = 1
    expect "default: the hold file holds the flag's time and an hour" holds_until "$hold" "$until"
    expect "default: the hold file is the service user's" \
        test "$(stat -c %U "$hold" 2>/dev/null)" = "$service_user"
    poll plain 2:5020/3
    expect "default: binkd holds it: the queue is empty" logged "the queue is empty"
    expect "default: binkd holds it: no call" not logged "call to 2:5020/3"
    expect "default: binkd holds it: no process forked" not logged "started client"
    expect "default: binkd holds it: the hook says nothing" not logged "quellnet:"
}

# A flag directory outside the writable paths: the tool can't write there, the log says why, and
# every call goes on; a missing one there can't be made, and the calls go on as well.
scenario_flags_outside() {
    local round
    client outside "perl-var quellnet_flags $outside"
    for round in first second; do
        poll outside 2:5020/3
        expect "outside: $round call tried" called
        expect "outside: $round call logs the read-only file system" \
            logged "Can't create flag for 2:5020/3 (read-only file system). (status 77)"
        expect "outside: $round call goes on" logged "the call goes on"
    done
    expect "outside: nothing held" test -z "$(ls -A "$outside")"
    expect "outside: no hold file" test -z "$(hold_files outside)"
    client missing "perl-var quellnet_flags $outside/flags"
    for round in first second; do
        poll missing 2:5020/3
        expect "missing outside: $round call tried" called
        expect "missing outside: $round call logs the read-only file system" \
            grep -qi "read-only file system" <<<"$log"
    done
    expect "missing outside: no directory made" test ! -e "$outside/flags"
}

# The README's shell call as the service would run it from a hook or an event: the packaged tool
# raises the hold in the default flag directory, and logger puts the report line in the system
# log. Where the machine has no /dev/log, a listener of the test's takes the log's datagrams.
scenario_shell_call() {
    local script listener='' syslog=$work/syslog
    needs default_flags # its hook makes the default flag directory
    if ! script=$(example shell-call "$here/../README.md"); then
        fail "the README's shell-call block"
        return
    fi
    if [ ! -e /dev/log ]; then
        echo devlog >>"$journal"
        perl "$here/binkd_service_syslog.pl" "$syslog" &
        listener=$!
        wait_for listening "$syslog" || fail "shell call: the system log's listener"
    fi
    rm -f "$default_flags"/*
    out=$(in_service env ADDRESS=2:5020/2@fidonet sh -c "$script" 2>&1)
    status=$?
    expect "shell call in the service: held, status 0 ($out)" \
        test "$status" = 0 -a "$out" = "held 2:5020/2.0"
    expect "shell call in the service: the flag raised" test -f "$default_flags/00321c45.hat"
    if [ -n "$listener" ]; then
        expect "shell call in the service: the report line in the system log" grep -qE \
            'quellnet: [0-9/]+ [0-9:]+ QUELLNET: trafic for 2:5020/2 hold \(HAT\) for one hour\.' \
            "$syslog"
        kill "$listener"
        wait "$listener" 2>/dev/null
        rm -f /dev/log
    fi
    rm -f "$default_flags"/*
}

# An upgrade under a running binkd that loads the hook, as the service runs it: the package's
# postinst has binkd reload its configuration, and the next failed call runs the new hook, while
# a session that was open goes on. The old package is this one under an earlier version, with a
# hook that logs a line of its own at each call. The postinst reads /etc/binkd/binkd.cfg: in the
# mount namespace of each run it is the daemon's configuration, and policy-rc.d (which may deny
# every service action, as in a container) is the case's.
# in_setup CONFIG POLICY COMMAND...: COMMAND with CONFIG as binkd's configuration and POLICY's
# exit status as policy-rc.d's; where this machine has no policy-rc.d, POLICY must be 0.
in_setup() {
    printf '#!/bin/sh\nexit %s\n' "$2" >"$work/policy-$2"
    chmod 0755 "$work/policy-$2"
    unshare -m bash -c 'exec 9<&-; mount --bind "$1" /etc/binkd/binkd.cfg &&
        if [ -e /usr/sbin/policy-rc.d ]; then mount --bind "$2" /usr/sbin/policy-rc.d; fi &&
        exec "${@:3}"' - "$1" "$work/policy-$2" "${@:3}"
}
# sighups: how many times the daemon's log says it got SIGHUP.
sighups() { grep -c 'got SIGHUP' "$log_dir/daemon.log" 2>/dev/null; }
# daemon_poll NODE: a poll of NODE (net/node, in hex as binkd names its files) for the daemon.
daemon_poll() {
    touch "$conf_dir/daemon/out/$1.ilo"
    chown "$service_user:$service_group" "$conf_dir/daemon/out/$1.ilo"
}
scenario_upgrade_reload() {
    local tree=$work/old-package old_deb=$work/quellnet_old.deb pid_file=$spool/daemon.pid
    local said lines session hups
    dpkg-deb -R "$deb" "$tree"
    sed -i "s/^Version: .*/Version: $version~old/" "$tree/DEBIAN/control"
    sed -i 's/^sub quellnet_on_call {$/&\n    main::Log(1, "the old hook calls");/' "$tree$hook"
    dpkg-deb --root-owner-group -Zgzip --build "$tree" "$old_deb" >/dev/null
    while_locked dpkg -i "$old_deb" >"$work/dpkg-old.log" 2>&1
    expect "upgrade: the old package installed" \
        test "$(dpkg-query -W -f='${Version}' quellnet)" = "$version~old"
    write_config daemon 2:5020/1@fidonet "$(free_port)" \
        "node 2:5020/3@fidonet 127.0.0.1:$down_port -" "node 2:5020/4@fidonet 127.0.0.1:$down_port -" \
        "perl-hooks $(q "$hook")" "perl-var quellnet_flags $(q "$conf_dir/daemon/flags")" \
        "pid-file $(q "$pid_file")" "rescan-delay 1"
    mkdir -p "$conf_dir/daemon/flags"
    chown -R "$service_user:$service_group" "$spool"
    start_daemon daemon -C
    local daemon=$daemon_pid
    expect "upgrade: the daemon runs" wait_for 'clientmgr started' "$log_dir/daemon.log"
    daemon_poll 139c0003
    expect "upgrade: before it, a failed call runs the old hook" \
        wait_for 'the old hook calls' "$log_dir/daemon.log" 300
    expect "upgrade: before it, the old hook holds the node" \
        wait_for 'QUELLNET: trafic for 2:5020/3 hold' "$log_dir/daemon.log" 300
    start_listener session idle "$(sed -n 's/^iport //p' "$conf_dir/daemon.cfg")"
    expect "upgrade: a session is open" wait_for 'incoming session' "$log_dir/daemon.log"
    session=$(ps -o pid= -o args= --ppid "$daemon" | awk '$2 == "binkd:" && $3 == "i" { print $1 }')
    lines=$(wc -l <"$log_dir/daemon.log")
    said=$(in_setup "$conf_dir/daemon.cfg" 0 dpkg -i "$deb" 2>&1 </dev/null)
    expect "upgrade: installed ($said)" test "$(dpkg-query -W -f='${Version}' quellnet)" = "$version"
    expect "upgrade: the terminal says that binkd reloads ($said)" grep -qxF \
        "quellnet: binkd (pid $daemon) reloads its configuration and with it the new hook; its sessions go on" \
        <<<"$said"
    expect "upgrade: binkd reloads its configuration" \
        wait_for 'Reloading configuration' "$log_dir/daemon.log"
    daemon_poll 139c0004
    expect "upgrade: after it, a failed call holds the node" \
        wait_for 'QUELLNET: trafic for 2:5020/4 hold' "$log_dir/daemon.log" 300
    log=$(tail -n "+$((lines + 1))" "$log_dir/daemon.log")
    expect "upgrade: after it, the old hook runs no more" not logged 'the old hook calls'
    expect "upgrade: the open session goes on" test -n "$session" -a -d "/proc/$session"
    expect "upgrade: binkd keeps running" test -d "/proc/$daemon"
    # The postinst again, as on each configure: a policy that denies the reload, a configuration
    # that loads another hooks file, one whose binkd is not running. Only the first says anything.
    hups=$(sighups)
    said=$(in_setup "$conf_dir/daemon.cfg" 101 /var/lib/dpkg/info/quellnet.postinst configure \
        "$version" 2>&1)
    expect "policy denies: the terminal says so and how to reload ($said)" test "$said" = \
        "quellnet: binkd (pid $daemon) keeps the old hook: the local policy (policy-rc.d) denies reloading it; run kill -HUP $daemon to load the new one"
    sed "s|^perl-hooks .*|perl-hooks $spool/other.pl|" "$conf_dir/daemon.cfg" >"$spool/other.cfg"
    said=$(in_setup "$spool/other.cfg" 0 /var/lib/dpkg/info/quellnet.postinst configure \
        "$version" 2>&1)
    expect "another hooks file: binkd is left alone, nothing said ($said)" test -z "$said"
    sed "s|^pid-file .*|pid-file $spool/none.pid|" "$conf_dir/daemon.cfg" >"$spool/stopped.cfg"
    said=$(in_setup "$spool/stopped.cfg" 0 /var/lib/dpkg/info/quellnet.postinst configure \
        "$version" 2>&1)
    expect "no binkd runs: nothing said ($said)" test -z "$said"
    sleep 1
    expect "none of these reloaded binkd" test "$(sighups)" = "$hups"
    # Under systemd, binkd.service is reloaded through deb-systemd-invoke, which asks systemd
    # (its unit's ExecReload sends SIGHUP). There is no systemd here: stand-ins of systemctl and
    # deb-systemd-invoke note their calls, and systemctl says whether the unit is active.
    local active calls
    if [ -x /usr/bin/systemctl ] && [ -x /usr/bin/deb-systemd-invoke ]; then
        for active in 0 3; do
            calls=$work/systemd-calls-$active
            printf '#!/bin/sh\necho "systemctl $*" >>"%s"\nexit %s\n' "$calls" "$active" \
                >"$work/systemctl-$active"
            printf '#!/bin/sh\necho "deb-systemd-invoke $*" >>"%s"\n' "$calls" >"$work/invoke-$active"
            chmod 0755 "$work/systemctl-$active" "$work/invoke-$active"
            said=$(in_setup "$spool/stopped.cfg" 0 unshare -m bash -c 'mount -t tmpfs tmpfs /run &&
                mkdir -p /run/systemd/system && mount --bind "$1" /usr/bin/systemctl &&
                mount --bind "$2" /usr/bin/deb-systemd-invoke && exec "${@:3}"' - \
                "$work/systemctl-$active" "$work/invoke-$active" \
                /var/lib/dpkg/info/quellnet.postinst configure "$version" 2>&1)
            if [ "$active" = 0 ]; then
                expect "systemd, binkd.service active: reloaded through deb-systemd-invoke" \
                    test "$(cat "$calls" 2>&1)" = "systemctl --quiet is-active binkd.service
deb-systemd-invoke try-reload-or-restart binkd.service"
                expect "systemd, binkd.service active: the terminal says so ($said)" test "$said" = \
                    "quellnet: binkd.service reloads its configuration and with it the new hook; its sessions go on"
            else
                expect "systemd, binkd.service not active: nothing reloaded" \
                    test "$(cat "$calls" 2>&1)" = "systemctl --quiet is-active binkd.service"
                expect "systemd, binkd.service not active: nothing said ($said)" test -z "$said"
            fi
        done
    else
        skip "the postinst under systemd: no systemctl or deb-systemd-invoke to stand in for"
    fi
    stop "$daemon" "${pid_for[session]}"
}

# The package is purged, and the test's directories with it.
check_cleaned_up() {
    before_cleanup
    expect "the package is removed" test ! -e "$hook" -a ! -e /usr/bin/quellnet
    expect "the package is purged: dpkg knows it no more" not package_known
    expect "the test's directories are removed" test -z "$(ls -d "$spool_root"/quellnet-test.* \
        "$spool_root"/quellnet-saved.* "$log_root"/quellnet-test.* /var/lib/quellnet-test.* \
        2>/dev/null)"
}

run_scenarios "$0" "$@"
# The binkd runs of default_flags and flags_outside, of those that ran, logged no Perl trouble.
for name in plain outside missing; do
    [ ! -e "$log_dir/$name.log" ] || no_perl_trouble "$name"
done
check_cleaned_up
finish
