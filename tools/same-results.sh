#!/usr/bin/env bash
# Checks that two builds of orv-cli give byte for byte the same results: the JSON with every
# member, the sorted totals and the samples file (simulate --json --totals --samples), and the
# text report, over the examples and generated estimates (tools/make-estimates.py), for several
# seeds, iteration counts and --threads values.  Two builds of the same sources with different
# ORV_INSTRUCTION_SET (CMakeLists.txt: the default, sse2, avx512) must agree too.
#   tools/same-results.sh BEFORE/orv-cli AFTER/orv-cli [--quick]
# Prints each difference and exits 1 when there is one.  Needs python3.
set -euo pipefail
before="$1"
after="$2"
quick="${3:-}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$root/tools/make-estimates.py" "$work" "$([ "$quick" = --quick ] && echo 3 || echo 8)"
cp "$root/examples/sample.rsk" "$root/examples/sample-extended.orv" "$work/"
# The estimate of every kind of item, where both builds read it (an older
# build knows no PERT, Uniform or Fixed items).
if "$before" show "$root/examples/sample-kinds.orv" >/dev/null 2>&1; then
    cp "$root/examples/sample-kinds.orv" "$work/"
fi
"$after" convert "$work/mixed100.orv" "$work/mixed100.rsk" >/dev/null
estimates=("$work"/*.orv "$work"/*.rsk)

seeds=(1000 7 -123456)
iterations=(100 1000 40000)
threads=(1 3 0)
if [ "$quick" = --quick ]; then
    seeds=(1000 -123456)
    iterations=(150 40000)
    threads=(1 0)
fi

runs=0
differences=0
compare() { # what a b
    [ -e "$2" ] || [ -e "$3" ] || return 0 # neither wrote the file
    if ! cmp -s "$2" "$3"; then
        echo "DIFFERENT: $1"
        diff <(head -c 2000 "$2") <(head -c 2000 "$3") | head -5 || true
        differences=$((differences + 1))
    fi
}
for estimate in "${estimates[@]}"; do
    for seed in "${seeds[@]}"; do
        for n in "${iterations[@]}"; do
            for t in "${threads[@]}"; do
                args=(simulate "$estimate" --seed "$seed" --iterations "$n" --threads "$t")
                what="$(basename "$estimate") --seed $seed --iterations $n --threads $t"
                rm -f "$work/a.csv" "$work/b.csv"
                "$before" "${args[@]}" --json --totals --samples "$work/b.csv" >"$work/b.json" 2>&1 || true
                "$after" "${args[@]}" --json --totals --samples "$work/a.csv" >"$work/a.json" 2>&1 || true
                compare "$what --json --totals" "$work/b.json" "$work/a.json"
                compare "$what --samples" "$work/b.csv" "$work/a.csv"
                "$before" "${args[@]}" --interval 1 >"$work/b.txt" 2>&1 || true
                "$after" "${args[@]}" --interval 1 >"$work/a.txt" 2>&1 || true
                compare "$what (text)" "$work/b.txt" "$work/a.txt"
                runs=$((runs + 1))
            done
        done
    done
done
echo "$runs settings of ${#estimates[@]} estimates compared: $differences difference(s)"
[ "$differences" -eq 0 ]
