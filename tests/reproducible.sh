#!/usr/bin/env bash
# The release artifacts are reproducible: scripts/package.sh in two clean clones of one commit, in
# directories of different names and depths and at different times, gives the same bytes.
# Usage: reproducible.sh [COMMIT]   (default HEAD of the checkout this script is in)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
checkout=$(cd "$here/.." && pwd)
commit=$(git -C "$checkout" rev-parse "${1:-HEAD}")
enter_work_dir
unset SOURCE_DATE_EPOCH # the commit's time is the one to take

# build_in DIR: a clone of the commit in DIR, packaged there.
build_in() {
    git clone -q --no-checkout "$checkout" "$1" && git -C "$1" checkout -q "$commit" &&
        (cd "$1" && bash scripts/package.sh >"$work/$(basename "$1").log" 2>&1) ||
        { cat "$work/$(basename "$1").log" 2>/dev/null; fail "package.sh in $1"; finish; exit 1; }
}
build_in "$work/first"
sleep 2 # another second on every clock
build_in "$work/second/a/longer/path"

one=$work/first/build/packages
two=$work/second/a/longer/path/build/packages
expect "SHA256SUMS checks" bash -c "cd '$one' && sha256sum --quiet -c SHA256SUMS"
expect "same SHA256SUMS" cmp "$one/SHA256SUMS" "$two/SHA256SUMS"
for file in "$one"/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$two/$name"; then pass; else fail "$name differs between the two runs"; fi
done
version=$(sed -n 's/^project(quellnet VERSION \([0-9.]*\)$/\1/p' "$checkout/CMakeLists.txt")
want="quellnet-$version-linux-aarch64.tar.gz quellnet-$version-linux-armhf.tar.gz \
quellnet-$version-linux-x86_64.tar.gz quellnet-$version-windows-x86.zip \
quellnet-$version-windows-x86_64.zip quellnet_${version}_amd64.deb quellnet_${version}_arm64.deb \
quellnet_${version}_armhf.deb "
expect "SHA256SUMS covers every artifact" test "$(awk '{print $2}' "$one/SHA256SUMS" |
    tr '\n' ' ')" = "$want"
finish
