#!/usr/bin/env bash
# The man page renders cleanly: neither mandoc's lint nor groff's warnings have anything to say.
# Usage: manual.sh PATH-TO-quellnet.1
set -u
page=$1
status=0
lint=$(mandoc -Tlint "$page" 2>&1) || status=1
[ -z "$lint" ] || { printf 'mandoc -Tlint:\n%s\n' "$lint"; status=1; }
warnings=$(groff -man -ww -z "$page" 2>&1) || status=1
[ -z "$warnings" ] || { printf 'groff -man -ww -z:\n%s\n' "$warnings"; status=1; }
for section in NAME SYNOPSIS DESCRIPTION MASKS SELECTION "EXIT STATUS" ERRORS PATHS LIMITS FILES EXAMPLES "SEE ALSO"; do
    grep -q "^\.SH \"\{0,1\}$section" "$page" || { echo "no section $section"; status=1; }
done
[ $status = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
