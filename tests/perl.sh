#!/usr/bin/env bash
# The Perl of the tree: perlcritic at severity 4 on every Perl file, and the Test::More tests in
# binkd/t, run once by prove.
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
# perl_files: of the paths on standard input, the regular files that are Perl, sorted.
perl_files() {
    local file
    while IFS= read -r file; do
        [ -f "$file" ] || continue
        case $file in
        *.pl | *.t | *.pm) echo "$file" ;;
        *) head -n 1 "$file" | grep -q '^#!.*perl' && echo "$file" ;;
        esac
    done | LC_ALL=C sort -u
}
# walked: the project's files where git can't list them (no git, or sources that are no
# checkout): neither git's own nor those of a build tree or the artifacts' directory.
walked() {
    find . \( -name .git -o -path './build*' -o -path ./out \) -prune -o -type f -print |
        sed 's|^\./||'
}
if tracked=$(git ls-files 2>/dev/null); then
    mapfile -t files < <(perl_files <<<"$tracked")
    # The walk must read what git would, here where both can: the tracked files and the new ones
    # that git doesn't ignore.
    known=$(perl_files < <(printf '%s\n' "$tracked"; git ls-files --others --exclude-standard))
    differ=$(diff <(echo "$known") <(walked | perl_files) | sed -n 's/^[<>] //p' | tr '\n' ' ')
    expect "without git, the lint reads the Perl files git lists${differ:+, not these: $differ}" \
        test -z "$differ"
else
    mapfile -t files < <(walked | perl_files)
fi
for file in "${files[@]}"; do
    if critique=$(perlcritic --severity 4 --quiet "$file" 2>&1) && [ -z "$critique" ]; then
        pass
    else
        fail "perlcritic --severity 4 $file" "$critique"
    fi
done
# The tests in binkd/t run once, as a Perl distribution runs them. Each file that prove doesn't
# report as ok counts as a failure, and the failure shows prove's whole report.
results=$(cd binkd && prove -l t 2>&1)
for test in binkd/t/*.t; do
    if grep -qx "${test#binkd/} \.* ok" <<<"$results"; then
        pass
    else
        fail "cd binkd && prove -l t: ${test#binkd/}" "$results"
    fi
done
finish
