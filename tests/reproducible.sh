#!/usr/bin/env bash
# The release artifacts are reproducible: scripts/package.sh in two clones of one commit gives the
# same bytes. The first clone is a plain one; the second is packaged later, on another file system
# (a tmpfs), reached through a symbolic link, owned by another user, under umask 0002, and after a
# run of its own that named another maintainer.
# Usage: reproducible.sh [COMMIT]   (default HEAD of the checkout this script is in)
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
checkout=$(cd "$here/.." && pwd)
commit=$(git -C "$checkout" rev-parse "${1:-HEAD}")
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
# clone DIR: a clone of the commit in DIR.
clone() {
    git clone -q --no-checkout "$checkout" "$1" && git -C "$1" checkout -q "$commit" ||
        { fail "clone into $1"; finish; exit 1; }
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
    conditions+=("on a tmpfs (checkout and TMPDIR)")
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
    skip "checkout of another owner: needs root"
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
    [ -z "$owner" ] || chown -R "$owner:$owner" "$second"
    package with-maintainer "$work/link" "${second_env[@]}" QUELLNET_MAINTAINER="$maintainer"
    mv "$second/build/packages" "$work/with-maintainer"
    package second "$work/link" "${second_env[@]}"
)
[ $? = 0 ] || exit 1

one=$work/first/build/packages
two=$second/build/packages
expect "clean run: SHA256SUMS checks" bash -c "cd '$one' && sha256sum --quiet -c SHA256SUMS"
want="quellnet-$version-linux-aarch64.tar.gz quellnet-$version-linux-armhf.tar.gz \
quellnet-$version-linux-x86_64.tar.gz quellnet-$version-windows-x86.zip \
quellnet-$version-windows-x86_64.zip quellnet_${version}_amd64.deb quellnet_${version}_arm64.deb \
quellnet_${version}_armel.deb quellnet_${version}_armhf.deb "
expect "clean run: SHA256SUMS covers every artifact" test "$(awk '{print $2}' "$one/SHA256SUMS" |
    tr '\n' ' ')" = "$want"

# What each condition would change, checked on its own, so that a failure names its cause.
expect "clean run: time from the commit" \
    grep -qx "time of the artifacts: the last commit's" "$work/clean.log"
expect "second run, through a symbolic link${owner:+, owned by uid $owner}: time from the commit" \
    grep -qx "time of the artifacts: the last commit's" "$work/second.log"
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
