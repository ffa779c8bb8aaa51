# shellcheck shell=bash
# The binkd tests' harness: configurations, polls, daemons and listeners started and stopped by
# process id, waits for log lines, log helpers, and the hook's flag and hold-file names.
# The script that sources it (after lib.sh) sets hook (the hook file the tests load), conf_dir (the
# configurations and each one's directories), log_dir (the logs), binkd_run (the command binkd is
# run through, empty for plain binkd), hook_tool (the perl-var quellnet_tool of hook_lines, empty
# for none) and work (enter_work_dir); it calls stop_all from its before_cleanup.
# shellcheck disable=SC2154,SC2034 # those come from the script, and what is set here is for it

daemons=()          # the process ids of the binkds and listeners running in the background
mounts=()           # the file systems mounted for a test
declare -A port_of  # a server's or listener's port, by name
declare -A pid_for  # a server's or listener's process id, by name
poll_seconds=60     # the longest a poll may take before it is killed

# q TEXT: TEXT as one quoted word of binkd's configuration syntax.
q() {
    local text=${1//\\/\\\\}
    printf '"%s"' "${text//\"/\\\"}"
}

# write_config NAME ADDRESSES PORT [LINE...]: a binkd configuration NAME.cfg that logs to
# NAME.log, with its own outbound, inbound and temporary inbound in NAME/.
write_config() {
    local name=$1 address=$2 port=$3 line dir=$conf_dir/$1
    shift 3
    mkdir -p "$dir/out" "$dir/in" "$dir/tmp"
    {
        echo "domain fidonet $(q "$dir/out") 2"
        echo "address $address"
        echo "sysname $name"
        echo "sysop tester"
        echo "location loopback"
        echo "nodeinfo 115200,TCP,BINKP"
        echo "log $(q "$log_dir/$name.log")"
        echo "loglevel 4"
        echo "inbound $(q "$dir/in")"
        echo "inbound-nonsecure $(q "$dir/in")"
        echo "temp-inbound $(q "$dir/tmp")"
        echo "iport $port"
        echo "oport $port"
        for line in "$@"; do echo "$line"; done
    } >"$conf_dir/$name.cfg"
}

# hook_lines NAME [WHEN]: the lines that load the hook file for NAME, flags in NAME/flags.
hook_lines() {
    echo "perl-hooks $(q "$hook")"
    echo "perl-strict"
    echo "perl-var quellnet_flags $(q "$conf_dir/$1/flags")"
    [ -n "$hook_tool" ] && echo "perl-var quellnet_tool $(q "$hook_tool")"
    [ $# -gt 1 ] && echo "perl-var quellnet_when $2"
    return 0
}

# poll_begin NAME NODE...: one run of NAME in the background (poll_pid) that calls each NODE;
# binkd ends by itself, or is killed after poll_seconds. The polls an earlier call left are removed
# first, the hold files stay. poll_end waits for it and sets log to the lines the run added to
# NAME.log and took to its seconds; poll is both.
poll_begin() {
    poll_name=$1
    local node polls=()
    for node in "${@:2}"; do polls+=(-P "$node"); done
    find "$conf_dir/$1" \( -path "$conf_dir/$1/out/*" -o -path "$conf_dir/$1/out.*" \) -type f \
        \( -name '*.?lo' -o -name '*.?ut' \) -delete
    poll_lines=0
    [ -f "$log_dir/$1.log" ] && poll_lines=$(wc -l <"$log_dir/$1.log")
    poll_start=$SECONDS
    timeout "$poll_seconds" "${binkd_run[@]}" binkd -p "${polls[@]}" "$conf_dir/$1.cfg" \
        >>"$work/$1.out" 2>&1 &
    poll_pid=$!
}
poll_end() {
    wait "$poll_pid"
    took=$((SECONDS - poll_start))
    log=$(tail -n "+$((poll_lines + 1))" "$log_dir/$poll_name.log" 2>/dev/null)
}
poll() {
    poll_begin "$@"
    poll_end
}

# start_daemon NAME ARGS...: binkd ARGS NAME.cfg in the background (daemon_pid), stopped at the end.
start_daemon() {
    local name=$1
    shift
    "${binkd_run[@]}" binkd "$@" "$conf_dir/$name.cfg" >>"$work/$name.out" 2>&1 &
    daemon_pid=$!
    daemons+=("$daemon_pid")
}

# server NAME ADDRESSES [LINE...]: a binkd server NAME on a free port (port_of[NAME], pid_for[NAME]),
# listening.
server() {
    local name=$1 address=$2
    shift 2
    port_of[$name]=$(free_port)
    write_config "$name" "$address" "${port_of[$name]}" "$@"
    start_daemon "$name" -s
    pid_for[$name]=$daemon_pid
    expect "$name: binkd listens" wait_for 'servmgr listen' "$log_dir/$name.log"
}

# stop PID...: ends the processes started here, by their process ids.
stop() {
    local pid stopped kept=() gone
    for pid in "$@"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    for pid in "${daemons[@]}"; do
        gone=
        for stopped in "$@"; do [ "$pid" = "$stopped" ] && gone=1; done
        [ -n "$gone" ] || kept+=("$pid")
    done
    daemons=("${kept[@]}")
}

# stop_all: every daemon and listener, and the file systems mounted for a test.
stop_all() {
    [ ${#daemons[@]} -gt 0 ] && stop "${daemons[@]}"
    local point
    for point in "${mounts[@]}"; do umount "$point" 2>/dev/null; done
    mounts=()
}

# mount_small DIR KIB: a tmpfs of KIB KiB at DIR (made), unmounted at the end; fails without root.
mount_small() {
    mkdir -p "$1" && mount -t tmpfs -o "size=${2}k" tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

# start_listener NAME MODE PORT [ADDRESS]: a stand-in on 127.0.0.1 in the background (pid_for[NAME],
# port_of[NAME]), ready when this returns:
#   hangup PORT            accepts each connection and closes it at once
#   full PORT              listens with a full queue of connections it never accepts, so that a
#                          connect to it waits until it ends
#   idle PORT              a connection to PORT that sends nothing and stays open
#   intruder PORT ADDRESS  a connection to PORT that presents ADDRESS (M_NUL, M_ADR) and stays open
#   bare PORT ADDRESS      a binkp remote that presents ADDRESS, offers no CRAM-MD5, and waits
#   silent PORT            accepts each connection, keeps it open and never sends a byte
#   stall PORT             accepts each connection, sends one M_NUL frame, then nothing
start_listener() {
    local name=$1
    shift
    port_of[$name]=$2
    perl "$lib_dir/binkd_listener.pl" "$@" >"$work/$name.listener" 2>&1 &
    pid_for[$name]=$!
    daemons+=("$!")
    expect "$name: the $1 stand-in is ready" wait_for ready "$work/$name.listener"
}

# wait_for TEXT FILE [TENTHS]: waits up to TENTHS tenths of a second (100) for TEXT in FILE.
wait_for() {
    local i
    for ((i = 0; i < ${3:-100}; i++)); do
        grep -qF -- "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# pid_of: the process ids in the binkd log lines read, one a line.
pid_of() { sed -n 's/^[^[]*\[\([0-9]*\)\].*/\1/p'; }
# pids TEXT: the process ids of the lines of log that hold TEXT.
pids() { grep -F -- "$1" <<<"$log" | pid_of | sort -u; }

# session_over TEXT FILE: waits up to 10 s for TEXT to show in FILE and for the process that
# logged it to end, so that whatever its hooks did is done.
session_over() {
    wait_for "$1" "$2" || return 1
    local i pid
    pid=$(grep -F -- "$1" "$2" | tail -n 1 | pid_of)
    for ((i = 0; i < 100; i++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# since NAME LINES: the lines of NAME.log after its first LINES.
since() { tail -n "+$(($2 + 1))" "$log_dir/$1.log" 2>/dev/null; }
lines_of() { if [ -f "$log_dir/$1.log" ]; then wc -l <"$log_dir/$1.log"; else echo 0; fi; }
# lines_with NAME TEXT: how many lines of NAME.log hold TEXT (0 while there is no log).
lines_with() {
    local n
    n=$(grep -cF -- "$2" "$log_dir/$1.log" 2>/dev/null)
    echo "${n:-0}"
}

logged() { grep -qF -- "$1" <<<"$log"; }
count() { grep -cF -- "$1" <<<"$log"; }
called() { logged "trying 127.0.0.1"; }
not_called() { ! called; }
not() { ! "$@"; }

# texts_at LEVEL: the lines of log that binkd marks with LEVEL (1 ?, 2 +, 3 -), without the mark,
# date and process id.
texts_at() {
    local mark
    case $1 in 1) mark='?' ;; 2) mark='+' ;; 3) mark='-' ;; *) return 1 ;; esac
    awk -v mark="$mark" 'substr($0, 1, 1) == mark { sub(/^[^]]*\] /, ""); print }' <<<"$log"
}
# said LEVEL TEXT: how many lines of log at LEVEL are TEXT; said_starting: begin with TEXT.
said() { texts_at "$1" | grep -cxF -- "$2"; }
said_starting() { texts_at "$1" | awk -v text="$2" 'index($0, text) == 1' | wc -l; }

# flag_of ADDRESS DIR: the flag the tool raises for ADDRESS (the tool's form or binkd's) with the
# flag directory text DIR, as the hook's Quellnet::Name names it.
flag_of() {
    perl -I"$(dirname "$hook")/lib" -MQuellnet::Name -e 'my $a = $ARGV[1];
        $a = Quellnet::Name::address($a) if $a =~ /\@/;
        print Quellnet::Name::flag_path($ARGV[0], $a)' "$2" "$1"
}
flags_in() { ls -A "$conf_dir/$1/flags" 2>/dev/null; }

# hold_file_of NAME ADDRESS: binkd's hold file of ADDRESS in NAME's outbound (default zone 2).
hold_file_of() {
    perl -I"$(dirname "$hook")/lib" -MQuellnet::HoldFile \
        -e 'print Quellnet::HoldFile::hold_file($ARGV[0], 2, $ARGV[1])' "$conf_dir/$1/out" "$2"
}
# hold_files NAME: the hold files in NAME's outbounds.
hold_files() { find "$conf_dir/$1" -path "$conf_dir/$1/out*" -name '*.hld' 2>/dev/null; }
# holds_until FILE TIME: FILE holds TIME, decimal, and nothing else (no newline).
holds_until() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ] && [ "$(wc -c <"$1")" = "${#2}" ]; }
mtime() { stat -c %Y "$1"; }
# shown TIME: a Unix time as the hook's log lines show it.
shown() { date -d "@$1" '+%d/%m %H:%M:%S'; }

# no_perl_trouble NAME...: checks that no log and no output of binkd holds a Perl error or warning.
no_perl_trouble() {
    local name
    for name in "$@"; do
        expect "$name: no Perl error or warning" test -z "$(grep -hE \
            'Perl error|perl_init\(\).*(error|fail)| line [0-9]+\.$| at [^ ]+ line [0-9]+|redefined' \
            "$log_dir/$name.log" "$work/$name.out" 2>/dev/null)"
    done
}
