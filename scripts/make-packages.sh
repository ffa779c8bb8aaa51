#!/usr/bin/env bash
# Makes the release artifacts of one build: for Linux the Debian packages (one for each Debian
# architecture the tool serves) and the tar.gz, for Windows the zip. Modes, owners, times, order,
# sizes and compression are fixed, so the bytes depend on the sources and SOURCE_DATE_EPOCH alone.
# Usage: make-packages.sh BUILD-DIR OUT-DIR   (with SOURCE_DATE_EPOCH set)
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
: "${SOURCE_DATE_EPOCH:?is the time of every file in the artifacts}"
# shellcheck source=../cmake/package.env.in
. "$build/package.env"
[ "$static" = ON ] || { echo "release artifacts are made of a static build only"; exit 1; }
export TZ=UTC LC_ALL=C
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# install_tree DIR PREFIX: this build's install rules, stripped, under DIR.
install_tree() { DESTDIR=$1 cmake --install "$build" --prefix "$2" --strip >/dev/null; }

# settle DIR: the same modes and times whatever the umask and the checkout.
settle() {
    find "$1" -type d -exec chmod 0755 {} +
    find "$1" -type f -perm /111 -exec chmod 0755 {} +
    find "$1" -type f ! -perm /111 -exec chmod 0644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# installed_size DIR: the Installed-Size of a package tree by dpkg-gencontrol's rule, from the
# files alone: each regular file and link its size in KiB rounded up, anything else (a directory) 1.
installed_size() {
    find "$1" \( -type f -o -type l \) -printf '%s\n' -o -printf '0 other\n' |
        awk '{ total += $2 == "other" ? 1 : int(($1 + 1023) / 1024) } END { print total }'
}

# make_deb ARCH: the Debian package for ARCH, every package of this build holding the same files.
make_deb() {
    local root=$stage/deb-$1 doc=$stage/deb-$1/usr/share/doc/quellnet
    install_tree "$root" /usr
    find "$root/usr/share/man" -type f -name '*.1' -exec gzip -9n {} +
    mkdir -p "$doc" "$root/usr/share/lintian/overrides"
    cp "$top/packaging/deb/copyright" "$doc/copyright"
    perl "$top/scripts/debian-changelog.pl" "$top/CHANGELOG.md" "$version" \
        "$(sed -n 's/^Maintainer: //p' "$build/deb/control")" | gzip -9n >"$doc/changelog.gz"
    cp "$top/packaging/deb/lintian-overrides" "$root/usr/share/lintian/overrides/quellnet"
    # The aging of the default flag directory, a conffile: dpkg keeps a sysop's edits of it.
    mkdir -p "$root/etc/cron.d"
    cp "$top/packaging/deb/cron" "$root/etc/cron.d/quellnet"
    install -D -m 0755 "$top/packaging/deb/quellnet-age" "$root/usr/share/quellnet/quellnet-age"
    local size script
    size=$(installed_size "$root")
    mkdir "$root/DEBIAN"
    # dpkg keeps the conffiles' sums itself, as dh_md5sums leaves them out
    (cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
    echo /etc/cron.d/quellnet >"$root/DEBIAN/conffiles"
    for script in preinst postinst postrm; do
        install -m 0755 "$top/packaging/deb/$script" "$root/DEBIAN/$script"
    done
    sed -e "s/^Architecture: .*/Architecture: $1/" -e "/^Maintainer:/a Installed-Size: $size" \
        "$build/deb/control" >"$root/DEBIAN/control"
    settle "$root"
    dpkg-deb --root-owner-group -Zgzip -z9 --build "$root" \
        "$out/quellnet_${version}_$1.deb" >/dev/null
}

# pack_tar NAME: the folder NAME of the stage as NAME.tar.gz.
pack_tar() {
    tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
        --format=gnu -C "$stage" -cf - "$1" | gzip -9n >"$out/$1.tar.gz"
}

make_tarball() {
    local name=quellnet-$version-linux-$archive_arch
    install_tree "$stage/$name" /
    mkdir "$stage/$name/contrib" # what the Debian package keeps under share/quellnet and share/doc
    mv "$stage/$name/share/quellnet/binkd" "$stage/$name/contrib/binkd"
    rmdir "$stage/$name/share/quellnet"
    local guide
    for guide in "$stage/$name/share/doc/quellnet"/README.binkd*; do
        mv "$guide" "$stage/$name/contrib/binkd/README${guide##*/README.binkd}"
    done
    rmdir "$stage/$name/share/doc/quellnet" "$stage/$name/share/doc"
    cp "$top/README.md" "$top/README.ru.md" "$top/LICENSE" "$top/CHANGELOG.md" "$stage/$name/"
    # The aging script that the .deb's cron file runs, for a cron file of the sysop's own.
    install -m 0755 "$top/packaging/deb/quellnet-age" "$stage/$name/contrib/quellnet-age"
    settle "$stage/$name"
    pack_tar "$name"
}

make_zip() {
    local name=quellnet-$version-windows-$archive_arch
    install_tree "$stage/zip" /
    settle "$stage/zip"
    rm -f "$out/$name.zip"
    (cd "$stage/zip" && find . -type f | sed 's|^\./||' | sort | zip -X -D -9 -q "$out/$name.zip" -@)
}

if [ "$system" = windows ]; then
    make_zip
else
    for arch in $deb_archs; do make_deb "$arch"; done
    make_tarball
fi
