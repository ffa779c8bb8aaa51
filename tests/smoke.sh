#!/usr/bin/env bash
# A short run of the built tool, for each further machine it is meant for (one more CPU under
# qemu-user): the usage, a raised flag and its report line, a selection that raises none.
# Usage: smoke.sh PATH-TO-QUELLNET [EMULATOR...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"

use_tool "$@"
enter_work_dir
nl=$'\n'

run
if [ "$status" = 99 ] &&
    [[ "$out" == QUELLNET\ [0-9]*"${nl}Usage: QUELLNET <addr1> <0/1> <flagdir> <addrmask...> $nl" ]]; then
    pass
else
    fail "usage" "status $status" "$(printf '%q' "$out")"
fi

mkdir flags
run 2:5020/123.0 1 flags '!2:5020/999' 2:5020/*
check_line "flag raised" 0 "QUELLNET: trafic for 2:5020/123 hold (HAT) for one hour."
expect "flag named by the address" test -f flags/c9e96c03.hat -a ! -s flags/c9e96c03.hat
run 2:5020/10.0 1 flags/.HLD 2:5020/10
check_line "extension from the flag directory" 0 "QUELLNET: trafic for 2:5020/10 hold (HLD) for one hour."
expect "flag with that extension" test -f flags/0b42e46c.hld
run 2:5020/999.0 1 flags all '!2:5020/999'
check "excluded address" 1 ""
expect "only the two flags" test "$(cd flags && printf '%s ' *)" = "0b42e46c.hld c9e96c03.hat "
finish
