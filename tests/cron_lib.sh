# shellcheck shell=bash
# Helpers for the tests of the aging's cron file: its job run as cron runs one, and the flags of
# every age that the aging removes or keeps.

# cron_jobs FILE: the job lines of a cron.d file (- for standard input), neither comments, blank
# lines nor settings.
cron_jobs() {
    grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' \
        -e '^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=' "$1"
}

# cron_job LINE: the command of a cron.d LINE (five time fields, a user, the command) run as cron
# runs it: as that user and their groups, in their home, with cron's environment, by /bin/sh. A
# bare % ends the command and begins its standard input, where each further one is a line break;
# \% stands for %. Sets status and out (what it printed on both streams, which cron mails).
# shellcheck disable=SC2034 # status and out are for the test
cron_job() {
    local user command cmd='' input='' c i in_input=
    read -r _ _ _ _ _ user command <<<"$1"
    for ((i = 0; i < ${#command}; i++)); do
        c=${command:i:1}
        if [ "$c" = \\ ] && [ "${command:i+1:1}" = % ]; then
            c=%
            i=$((i + 1))
        elif [ "$c" = % ]; then
            [ -n "$in_input" ] && input+=$'\n'
            in_input=1
            continue
        fi
        if [ -n "$in_input" ]; then input+=$c; else cmd+=$c; fi
    done
    local home
    home=$(getent passwd "$user" | cut -d: -f6)
    out=$(cd "$home" && printf %s "$input" |
        setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups \
            env -i SHELL=/bin/sh HOME="$home" LOGNAME="$user" PATH=/usr/bin:/bin \
            /bin/sh -c "$cmd" 2>&1)
    status=$?
}

# The files of a flag directory: name | its time (touch -d) | kept by the aging. A run up to a
# minute after they were made leaves each as it says.
aging_cases=(
    "a1b2c3d4.hat|2 hours ago|no" "a1b2c3d5.hld|61 minutes ago|no"
    "0b42e46c.hat|50 minutes ago|yes" "c9e96c03.hld|now|yes"
    "00321c45.hat|20 seconds|yes" "00321c46.hld|3 minutes|no" "00321c47.hat|30 days|no"
    "notes.txt|2 hours ago|yes" "README|2 hours ago|yes"
)

# age_fixture DIR: the files of aging_cases in DIR, dated.
age_fixture() {
    local row file when kept
    for row in "${aging_cases[@]}"; do
        IFS='|' read -r file when kept <<<"$row"
        touch -d "$when" "$1/$file"
    done
}

# aged NAME DIR: a check for each file of aging_cases, that the aging left it or removed it.
aged() {
    local row file when kept is
    for row in "${aging_cases[@]}"; do
        IFS='|' read -r file when kept <<<"$row"
        if [ -e "$2/$file" ]; then is=yes; else is=no; fi
        expect "$1: $file dated $when kept: $kept" test "$is" = "$kept"
    done
}

# untouched NAME DIR: a check that the aging removed nothing of age_fixture's in DIR.
untouched() {
    local row file when kept left=0
    for row in "${aging_cases[@]}"; do
        IFS='|' read -r file when kept <<<"$row"
        [ -e "$2/$file" ] && left=$((left + 1))
    done
    expect "$1: every file left" test "$left" = "${#aging_cases[@]}"
}
