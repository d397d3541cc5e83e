#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, every library they
# call instrumented) and runs each for SECONDS (default 300) on its corpus in
# build-fuzz/corpus/NAME, seeded from fuzz/seeds/NAME when that exists.
#   tools/fuzz.sh [SECONDS] [TARGET...]
# ORV_FUZZ_PARALLEL=N runs up to N targets side by side (one core each) with
# their logs in build-fuzz/logs/NAME.log; ORV_JOBS limits the build.
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds="${1:-300}"
shift || true
orv_install_packages
CXX=clang++ CC=clang cmake -S "$ORV_ROOT" -B "$ORV_ROOT/build-fuzz" -DORV_FUZZ=ON -DORV_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ORV_ROOT/build-fuzz" --target fuzzers --parallel "${ORV_JOBS:-$(nproc)}"
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for f in "$ORV_ROOT"/fuzz/*Fuzz.cpp; do
        # EstimateReaderFuzz.cpp -> estimate_reader_fuzz
        name="$(basename "$f" .cpp | sed -e 's/\([a-z]\)\([A-Z]\)/\1_\2/g' | tr 'A-Z' 'a-z')"
        [ -x "$ORV_ROOT/build-fuzz/bin/$name" ] && targets+=("$name")
    done
fi
mkdir -p "$ORV_ROOT/build-fuzz/logs"
run_one() {
    local t="$1" corpus="$ORV_ROOT/build-fuzz/corpus/$1"
    mkdir -p "$corpus"
    local seeds=()
    [ -d "$ORV_ROOT/fuzz/seeds/$t" ] && seeds=("$ORV_ROOT/fuzz/seeds/$t")
    # Crash inputs land in build-fuzz/ (artifact_prefix), not the caller's folder.
    "$ORV_ROOT/build-fuzz/bin/$t" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$ORV_ROOT/build-fuzz/$t-" "$corpus" "${seeds[@]}"
}
parallel="${ORV_FUZZ_PARALLEL:-1}"
if [ "$parallel" -gt 1 ]; then
    status=0
    running=0
    for t in "${targets[@]}"; do
        if [ "$running" -ge "$parallel" ]; then
            wait -n || status=1
            running=$((running - 1))
        fi
        echo "== $t for $seconds s (log: build-fuzz/logs/$t.log)"
        run_one "$t" >"$ORV_ROOT/build-fuzz/logs/$t.log" 2>&1 &
        running=$((running + 1))
    done
    while [ "$running" -gt 0 ]; do
        wait -n || status=1
        running=$((running - 1))
    done
    exit "$status"
fi
for t in "${targets[@]}"; do
    echo "== $t for $seconds s"
    run_one "$t"
done
