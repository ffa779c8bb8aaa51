#!/usr/bin/env bash
# The release artifacts are reproducible: scripts/package.sh in two clones of one commit gives the
# same bytes. The first clone is a plain one; the second is packaged later, on another file system
# (a tmpfs), reached through a symbolic link, owned by another user, under umask 0002, and after a
# run of its own that named another maintainer. Sources that are not a git checkout (an unpacked
# git archive) are copied instead, without their build directory, and dated from CHANGELOG.md.
# Usage: reproducible.sh [COMMIT]   (default HEAD of the checkout this script is in; none when the
# sources are no checkout)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
checkout=$(cd "$here/.." && pwd -P)
in_checkout() { git -c safe.directory="$checkout" -C "$checkout" "$@"; }
if [ "$(in_checkout rev-parse --show-toplevel 2>/dev/null)" = "$checkout" ]; then
    commit=$(in_checkout rev-parse --verify "${1:-HEAD}^{commit}") || exit 1
    copies="clones of commit $commit"
    dated=("the last commit's" "the commit's time" "$(in_checkout log -1 --format=%ct "$commit")")
else
    if [ $# -gt 0 ]; then
        echo "reproducible.sh: $checkout is not a git checkout: no commit to take" >&2
        exit 2
    fi
    commit=
    copies="copies of $checkout (not a git checkout)"
    changelog_date=$(sed -n 's/^## \[.*\] - \([0-9-]*\)$/\1/p' "$checkout/CHANGELOG.md" | head -n 1)
    dated=("the newest CHANGELOG.md entry's date (not a git checkout)" "CHANGELOG.md's $changelog_date"
        "$(date -u -d "$changelog_date" +%s)")
fi
echo "sources: $copies; the artifacts dated by ${dated[1]}"
# The second clone gets a tmpfs of its own, so the first must lie elsewhere: where the temporary
# directory is a tmpfs itself (/tmp on Debian 13), the work goes to /var/tmp, which is on disk.
if [ "$(stat -f -c %T "${TMPDIR:-/tmp}")" = tmpfs ] && [ "$(stat -f -c %T /var/tmp)" != tmpfs ]; then
    export TMPDIR=/var/tmp
fi
enter_work_dir
trap 'exit 1' INT TERM HUP # a cancelled run unmounts its tmpfs too
unset SOURCE_DATE_EPOCH QUELLNET_MAINTAINER # the commit's time and the default are the ones to take
version=$(sed -n 's/^project(quellnet VERSION \([0-9.]*\)$/\1/p' "$checkout/CMakeLists.txt")

# package NAME DIR [ENV...]: scripts/package.sh in DIR, with ENV, its output in $work/NAME.log.
package() {
    local name=$1 dir=$2
    shift 2
    (cd "$dir" && env "$@" bash scripts/package.sh) >"$work/$name.log" 2>&1 && return
    cat "$work/$name.log"
    fail "$name: package.sh in $dir"
    finish
    exit 1
}
# clone DIR: a clone of the commit in DIR, or a copy of the sources without their build directory.
clone() {
    local -
    set -o pipefail
    if [ -n "$commit" ]; then
        git clone -q --no-checkout "$checkout" "$1" && git -C "$1" checkout -q "$commit" && return
    else
        mkdir -p "$1" && tar -C "$checkout" --exclude=./build -cf - . | tar -C "$1" -xf - && return
    fi
    fail "${copies%% *} into $1"
    finish
    exit 1
}

# The second clone's conditions, each named in the checks that would show it.
conditions=()
second=$work/second
second_env=()
on_fs="on the same file system"
if [ "$(id -u)" != 0 ]; then
    skip "another file system: mounting a tmpfs needs root"
elif [ "$(stat -f -c %T "$work")" = tmpfs ]; then
    skip "another file system: the clean run's directory $work is a tmpfs itself (set TMPDIR)"
elif mkdir "$work/fs" && mount -t tmpfs -o size=4g,mode=0755 tmpfs "$work/fs"; then
    before_cleanup() { umount "$work/fs"; }
    second=$work/fs/second
    # the packages are put together in TMPDIR: that is where the file system counts
    mkdir "$work/fs/tmp"
    second_env+=(TMPDIR="$work/fs/tmp")
    conditions+=("on a tmpfs (sources and TMPDIR)")
    on_fs="on a tmpfs"
else
    skip "another file system: mount -t tmpfs failed"
fi
second=$second/a/longer/path
mkdir -p "$(dirname "$second")"
ln -s "$second" "$work/link"
conditions+=("through a symbolic link")
owner=
if [ "$(id -u)" = 0 ]; then
    owner=65534
    conditions+=("owned by uid $owner")
else
    skip "sources of another owner: needs root"
fi
conditions+=("under umask 0002" "after a run with QUELLNET_MAINTAINER set")
said=$(printf '%s, ' "${conditions[@]}")
said=${said%, }
echo "clean run: $work/first"
echo "second run: $work/link -> $second; ${said}"

clone "$work/first"
package clean "$work/first"
maintainer='Another Maintainer <another@example.org>'
(
    umask 0002
    clone "$second"
    # what a checkout under umask 0002 gets: files writable by their group
    [ -n "$commit" ] || chmod -R g+w "$second"
    [ -z "$owner" ] || chown -R "$owner:$owner" "$second"
    package with-maintainer "$work/link" "${second_env[@]}" QUELLNET_MAINTAINER="$maintainer"
    mv "$second/build/packages" "$work/with-maintainer"
    package second "$work/link" "${second_env[@]}"
) || exit 1

one=$work/first/build/packages
two=$second/build/packages
expect "clean run: SHA256SUMS checks" bash -c "cd '$one' && sha256sum --quiet -c SHA256SUMS"
want="quellnet-$version-linux-aarch64.tar.gz quellnet-$version-linux-armhf.tar.gz \
quellnet-$version-linux-i686.tar.gz quellnet-$version-linux-riscv64.tar.gz \
quellnet-$version-linux-x86_64.tar.gz quellnet-$version-windows-x86.zip \
quellnet-$version-windows-x86_64.zip quellnet_${version}_amd64.deb quellnet_${version}_arm64.deb \
quellnet_${version}_armel.deb quellnet_${version}_armhf.deb quellnet_${version}_i386.deb \
quellnet_${version}_riscv64.deb "
expect "clean run: SHA256SUMS covers every artifact" test "$(awk '{print $2}' "$one/SHA256SUMS" |
    tr '\n' ' ')" = "$want"

# What each condition would change, checked on its own, so that a failure names its cause.
expect "clean run: time from ${dated[1]}" \
    grep -qxF "time of the artifacts: ${dated[0]}" "$work/clean.log"
expect "second run, through a symbolic link${owner:+, owned by uid $owner}: time from ${dated[1]}" \
    grep -qxF "time of the artifacts: ${dated[0]}" "$work/second.log"
for file in "$one"/*.tar.gz; do
    stamp=$(TZ=UTC tar --full-time -tvzf "$file" | head -n 1 | awk '{print $4 " " $5}')
    expect "$(basename "$file"): dated by ${dated[1]}" \
        test "$(date -u -d "$stamp" +%s)" = "${dated[2]}"
done
field() { dpkg-deb -f "$1" "$2" 2>/dev/null; }
for file in "$one"/*.deb; do
    name=$(basename "$file")
    expect "$name: the maintainer of a run with QUELLNET_MAINTAINER set" \
        test "$(field "$work/with-maintainer/$name" Maintainer)" = "$maintainer"
    expect "$name: the default maintainer again in the run after that one" \
        test "$(field "$two/$name" Maintainer)" = "$(field "$file" Maintainer)"
    expect "$name: Installed-Size $on_fs" \
        test "$(field "$two/$name" Installed-Size)" = "$(field "$file" Installed-Size)"
done
for file in "$one"/*; do
    name=$(basename "$file")
    case $name in
    *.deb) list=(dpkg-deb -c) ;;
    *.tar.gz) list=(tar -tvzf) ;;
    *.zip) list=(unzip -Zl) ;;
    *) continue ;;
    esac
    if diff <("${list[@]}" "$file" 2>&1 | grep -v '^Archive:') \
        <("${list[@]}" "$two/$name" 2>&1 | grep -v '^Archive:') >"$work/listing.diff"; then
        pass
    else
        fail "$name: modes, owners and times of its files, ${said}" "$(head -n 6 "$work/listing.diff")"
    fi
done

# And the bytes.
expect "same SHA256SUMS, ${said}" cmp -s "$one/SHA256SUMS" "$two/SHA256SUMS"
for file in "$one"/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$two/$name"; then
        pass
    else
        fail "$name differs between the clean run and the one ${said}"
    fi
done
finish
