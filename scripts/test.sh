#!/usr/bin/env bash
# Builds quellnet for every target and runs every test: Linux x86_64 natively, Linux arm64, 32-bit
# ARM, i386 and riscv64 under qemu-user, Windows x86_64 and x86 under wine; then the sanitizer
# build, the reproducibility of the packages and a short fuzz. Installs what the tests need when it
# is missing.
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh

# The tests install and remove the quellnet package and move /var/spool/ftn/quellnet aside while
# they run, which would take its hook and its holds from a binkd of this machine that uses them. So
# they refuse to start where a file of /etc/binkd names quellnet or a binkd runs (whose
# configuration can't be seen: binkd overwrites its command line), unless
# QUELLNET_TEST_BESIDE_BINKD=1. binkd's stock configuration, which they install, names no hook.
# A mention is enough: the tests need not know whether a line loads the hook, so no second reader
# of binkd's configuration is kept here.
binkd_use=$(grep -rlIi quellnet /etc/binkd 2>/dev/null | sed 's/$/ names quellnet/' | tr '\n' ';' |
    sed 's/;$//; s/;/; /g')
running=$(pgrep -x binkd | awk 'NR <= 3 { s = s (NR > 1 ? " " : "") $1 } NR == 4 { s = s " ..." }
    END { printf "%s", s }')
[ -z "$running" ] || binkd_use+="${binkd_use:+; }binkd runs: pid $running"
if [ -z "$binkd_use" ]; then
    echo "test.sh: no file of /etc/binkd names quellnet and no binkd runs: the tests may install and" \
        "remove the quellnet package and use /var/spool/ftn/quellnet"
elif [ "${QUELLNET_TEST_BESIDE_BINKD-}" = 1 ]; then
    echo "test.sh: warning: binkd is in use here ($binkd_use); as QUELLNET_TEST_BESIDE_BINKD=1," \
        "the tests install and remove the quellnet package and move /var/spool/ftn/quellnet" \
        "aside all the same"
else
    echo "test.sh: refused: binkd is in use here ($binkd_use). The tests install and remove the" \
        "quellnet package and move /var/spool/ftn/quellnet aside, which would take the hook and" \
        "its holds from a binkd that uses them. Run them on another machine, or set" \
        "QUELLNET_TEST_BESIDE_BINKD=1 to run them here all the same." >&2
    exit 1
fi

# build_and_test PRESET: configure, build and test one target.
build_and_test() {
    cmake --preset "$1"
    cmake --build --preset "$1"
    ctest --preset "$1"
}

need_packages cmake ninja-build g++ libc6-dev libgtest-dev zlib1g-dev util-linux \
    mandoc man-db groff-base dpkg-dev clang-format lintian perl python3 zip unzip binkd cron \
    libperl-critic-perl shellcheck
# In a checkout the tests take from git: the lint its files, the package test 1.3.0's tree, the
# reproducibility test a clone. Other sources they walk or copy.
if [ -e .git ]; then
    need_packages git
fi
clang-format --dry-run --Werror src/*/*.cpp src/*/*.h fuzz/*.cpp fuzz/*.h
shellcheck -x .ci/run packaging/deb/preinst packaging/deb/postinst packaging/deb/postrm packaging/deb/quellnet-age cmake/*.sh.in scripts/*.sh tests/*.sh bench/*.sh
build_and_test linux

need_packages g++-aarch64-linux-gnu g++-arm-linux-gnueabi qemu-user googletest
build_and_test linux-arm64
build_and_test linux-armhf # the 32-bit ARM tool, for armhf and armel

need_packages g++-i686-linux-gnu g++-riscv64-linux-gnu qemu-user googletest
build_and_test linux-i386
build_and_test linux-riscv64

need_architectures i386
need_packages g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest \
    wine wine64 wine32:i386
build_and_test windows
build_and_test windows-x86

# The Linux tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build_and_test sanitize
bash tests/reproducible.sh || [ $? = 125 ] # 125: a case this machine can't run was skipped
bash scripts/fuzz.sh "${QUELLNET_FUZZ_SECONDS:-15}"
