# shellcheck shell=bash
# Helpers for the end-to-end tests: run the tool, keep its status and output, count the checks.
passed=0
eol=${eol-}
failed=0
skipped=0

# run ARGS...: runs the tool in the current directory; sets status and out (the whole stdout).
run() {
    # the x keeps trailing line breaks, which $(...) would drop
    out=$("${tool[@]}" "$@"; rc=$?; printf x; exit $rc)
    status=$?
    out=${out%x}
}

# absolute PATH: the path from the root, for a file that exists.
absolute() { printf '%s/%s' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }

# use_tool PATH-TO-QUELLNET [EMULATOR...]: the tool to run, through the emulator of a cross build
# when one is given; sets binary, emulator and tool. Call it before enter_work_dir.
use_tool() {
    binary=$(absolute "$1")
    shift
    emulator=("$@")
    tool=("${emulator[@]}" "$binary")
}

# free_port: a port on 127.0.0.1 that nothing listens on now.
free_port() {
    perl -MIO::Socket::INET -e \
        'print IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1:0")->sockport'
}

# enter_work_dir: makes a temporary directory, removed at exit after the optional
# before_cleanup hook has run, and changes into it; sets work.
enter_work_dir() {
    work=$(mktemp -d)
    trap 'declare -F before_cleanup >/dev/null && before_cleanup; rm -rf "$work"' EXIT
    cd "$work" || exit 1
}

# make_packages BUILD-DIR: the build's release artifacts into $work/out, or fails the run; their
# time is package_time.
package_time=${SOURCE_DATE_EPOCH:-1797897600}
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
make_packages() {
    SOURCE_DATE_EPOCH=$package_time bash "$lib_dir/../scripts/make-packages.sh" "$1" "$work/out" >"$work/package.log" 2>&1 ||
        { cat "$work/package.log"; fail "make-packages.sh"; finish; exit 1; }
}

pass() { passed=$((passed + 1)); }
fail() {
    failed=$((failed + 1))
    printf 'FAIL %s\n' "$1"
    [ $# -gt 1 ] && printf '  %s\n' "${@:2}"
    return 0
}
# skip NAME: a case this machine can't run (no root, a missing program). Under CI=true, where
# the test command installs everything and runs as root, that is a failure instead.
skip() {
    if [ "${CI-}" = true ]; then
        fail "$1" "skipped under CI=true: the CI machine must be able to run this"
        return 0
    fi
    skipped=$((skipped + 1))
    printf 'SKIP %s\n' "$1"
}

# check NAME WANTED_STATUS WANTED_OUTPUT: exact status and exact output of the last run.
check() {
    if [ "$status" = "$2" ] && [ "$out" = "$3" ]; then
        pass
    else
        fail "$1" "status $status, wanted $2" "output: $(printf '%q' "$out")" \
            "wanted: $(printf '%q' "$3")"
    fi
}

# check_line NAME WANTED_STATUS REST: status, and one line of a time stamp, a blank and REST.
check_line() {
    local stamp='[0-3][0-9]/[01][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]'
    local nl=$'\n' LC_ALL=C # addresses are 8-bit text, not always valid in the user's locale
    if [ "$status" = "$2" ] && [[ "$out" =~ ^${stamp}\ (.*)$ ]] &&
        [ "${BASH_REMATCH[1]}" = "$3$eol$nl" ]; then
        pass
    else
        fail "$1" "status $status, wanted $2" "output: $(printf '%q' "$out")" \
            "wanted: STAMP $(printf '%q' "$3$eol$nl")"
    fi
}

# expect NAME COMMAND...: a check that holds when COMMAND succeeds.
expect() {
    local name=$1
    shift
    if "$@"; then pass; else fail "$name" "$*"; fi
}

# The status a script ends with when it skipped a case and failed none; CTest shows it as skipped
# (SKIP_RETURN_CODE in tests/CMakeLists.txt).
skip_status=125

# finish: the counts, and the script's status: 1 on a failure, skip_status on a skip, else 0.
finish() {
    printf '%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
    [ "$failed" -eq 0 ] || return 1
    [ "$skipped" -eq 0 ] || return "$skip_status"
}

# run_scenarios SCRIPT [SCENARIO...]: runs the scenario_ functions named (with or without that
# prefix), or all of SCRIPT's in the order they are written in; a name with no such function
# fails. Each runs once: one that another ran first through needs is not run again. A relative
# SCRIPT is taken from the directory the script started in, as $0 is.
declare -A scenario_ran
start_dir=$PWD
run_scenarios() {
    local script=$1 name names
    shift
    [[ $script == /* ]] || script=$start_dir/$script
    names=("$@")
    if [ ${#names[@]} = 0 ]; then
        mapfile -t names < <(sed -n 's/^scenario_\([a-z0-9_]*\)() {$/\1/p' "$script")
        [ ${#names[@]} -gt 0 ] || fail "no scenario in $script"
    fi
    for name in "${names[@]}"; do
        name=${name#scenario_}
        if declare -F "scenario_$name" >/dev/null; then
            needs "$name"
        else
            fail "no scenario $name"
        fi
    done
}

# needs SCENARIO: runs SCENARIO now, unless it has run, for the state that it leaves behind.
needs() {
    [ -z "${scenario_ran[$1]-}" ] || return 0
    scenario_ran[$1]=1
    "scenario_$1"
}

# run_scenarios_among "NAME..." SCRIPT [SCENARIO...]: as run_scenarios, but only the scenarios of
# the list run: those named that are in it, or all of it when none is named. Where a program that
# the rest need is missing, these still run.
run_scenarios_among() {
    local among=" $1 " script=$2 name names=() among_names
    read -ra among_names <<<"$1"
    shift 2
    [ $# -gt 0 ] || set -- "${among_names[@]}"
    for name in "$@"; do
        [[ $among == *" ${name#scenario_} "* ]] && names+=("$name")
    done
    [ ${#names[@]} = 0 ] || run_scenarios "$script" "${names[@]}"
}
