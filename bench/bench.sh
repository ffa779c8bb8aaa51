#!/usr/bin/env bash
# Whole-process benchmark of the Release build against /bin/true with the same arguments:
# instructions of one selecting run with four masks, instructions per further mask, wall time.
# Usage: bench/bench.sh [RUNS]   (RUNS of the wall-time median, 2000 unless given; builds the linux
# preset, and installs valgrind, hyperfine, bc and python3 when they are missing)
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
need_packages valgrind hyperfine bc python3
runs=${1:-2000}
cmake --preset linux >/dev/null
cmake --build --preset linux --target quellnet >/dev/null
tool=$PWD/build/linux/quellnet
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/flags"
cd "$work"

masks=(2:5020/* '!2:5020/999' '2:*' all)
args=(2:5020/123.0 1 flags "${masks[@]}")
more=()
for ((i = 0; i < 10000; i++)); do more+=("${masks[i % 4]}"); done

# instructions COMMAND...: the instruction count of one whole run under callgrind; the profile
# is kept in $work/profile for the split by function below.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/profile" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# per_mask FUNCTION: the instructions spent in FUNCTION of the profile, per mask of that run.
per_mask() {
    callgrind_annotate "$work/profile" 2>/dev/null |
        awk -v f="quellnet::$1(" -v n=$((4 + 10000)) \
            'index($0, f) { gsub(",", "", $1); printf "%.1f", $1 / n; exit }'
}

q4=$(instructions "$tool" "${args[@]}")
t4=$(instructions /bin/true "${args[@]}")
q10k=$(instructions "$tool" "${args[@]}" "${more[@]}")
expand=$(per_mask expand_mask)
match=$(per_mask match_mask)
t10k=$(instructions /bin/true "${args[@]}" "${more[@]}")

printf 'environment: %d variables, %d bytes\n' "$(env | wc -l)" "$(env | wc -c)"
printf '%-44s %12s %12s\n' "" quellnet /bin/true
printf '%-44s %12d %12d   (goal: quellnet <= 60000)\n' "instructions, selecting run, 4 masks" "$q4" "$t4"
printf '%-44s %12.1f %12.1f   (goal: quellnet <= 400)\n' "instructions per further mask (10,000 more)" \
    "$(echo "($q10k - $q4) / 10000" | bc -l)" "$(echo "($t10k - $t4) / 10000" | bc -l)"
printf '%-44s %12s\n' "  of which expand_mask" "$expand" "  of which match_mask" "$match"

hyperfine -N --warmup 100 --runs "$runs" --export-json "$work/times.json" \
    "$tool ${args[*]}" "/bin/true ${args[*]}" >/dev/null 2>&1
python3 - "$work/times.json" <<'PY'
import json, sys
q, t = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print("%-44s %10.1f us %9.1f us   (goal: ratio <= 0.9; ratio %.2f)" %
      ("median wall time, selecting run", q * 1e6, t * 1e6, q / t))
PY
