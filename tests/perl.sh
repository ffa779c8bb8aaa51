#!/usr/bin/env bash
# The Perl of the tree: perlcritic at severity 4 on every Perl file, and the Test::More tests: those
# across files in tests, and each module's in binkd/t.
# Usage: perl.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
cd "$here/.." || exit 1
if ! command -v perlcritic >/dev/null || ! command -v prove >/dev/null; then
    skip "perlcritic or prove is not installed (Debian: libperl-critic-perl, perl)"
    finish
    exit
fi
files=()
while IFS= read -r file; do
    case $file in
    *.pl | *.t | *.pm) files+=("$file") ;;
    *) head -n 1 "$file" | grep -q '^#!.*perl' && files+=("$file") ;;
    esac
done < <(git ls-files 2>/dev/null || find . -path ./build -prune -o -type f -print | sed 's|^\./||')
for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    if critique=$(perlcritic --severity 4 --quiet "$file" 2>&1) && [ -z "$critique" ]; then
        pass
    else
        fail "perlcritic --severity 4 $file" "$critique"
    fi
done
for test in tests/*.t; do
    if results=$(prove "$test" 2>&1); then pass; else fail "prove $test" "$results"; fi
done
# The hook's modules, each with its own test, as a Perl distribution runs them.
for test in binkd/t/*.t; do
    if results=$(cd binkd && prove -l "${test#binkd/}" 2>&1); then
        pass
    else
        fail "cd binkd && prove -l ${test#binkd/}" "$results"
    fi
done
finish
