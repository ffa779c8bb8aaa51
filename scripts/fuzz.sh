#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 30) from its committed seeds;
# exits non-zero on any finding. Findings are left in build/fuzz/findings.
# Usage: scripts/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages cmake ninja-build clang
# libFuzzer and the sanitizers' runtime come in a package of clang's own major version.
clang_major=$(clang --version | sed -n '1s/.*clang version \([0-9][0-9]*\)\..*/\1/p')
if [ -z "$clang_major" ]; then
    echo "fuzz.sh: no clang version in the first line of 'clang --version'" >&2
    exit 1
fi
need_packages "libclang-rt-$clang_major-dev"
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
mkdir -p build/fuzz/findings build/fuzz/tmp
export TMPDIR=$PWD/build/fuzz/tmp # the driver target's flags go here
trap 'rm -rf build/fuzz/tmp' EXIT
status=0
# target and the longest input it is given
for entry in expand_match:256 path:4096 command_line:40000 driver:8192; do
    target=${entry%%:*}
    corpus=build/fuzz/corpus/$target # grows here; the committed seeds stay as they are
    mkdir -p "$corpus"
    if "build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="${entry#*:}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/findings/$target-" "$corpus" "fuzz/corpus/$target" \
        >"build/fuzz/$target.log" 2>&1; then
        echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' \
            "build/fuzz/$target.log" | grep -o '[0-9]*$') runs in ${seconds}s, no finding"
    else
        echo "fuzz $target: FINDING (see build/fuzz/$target.log)"
        tail -n 30 "build/fuzz/$target.log"
        status=1
    fi
done
exit $status
