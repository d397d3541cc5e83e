#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for
# SECONDS (default 300) on its corpus in build-fuzz/corpus/NAME.
#   tools/fuzz.sh [SECONDS] [TARGET...]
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
    targets=(estimate_reader_fuzz)
    [ -x "$ORV_ROOT/build-fuzz/bin/prn_import_fuzz" ] && targets+=(prn_import_fuzz)
    [ -x "$ORV_ROOT/build-fuzz/bin/estimate_json_fuzz" ] && targets+=(estimate_json_fuzz)
fi
for t in "${targets[@]}"; do
    corpus="$ORV_ROOT/build-fuzz/corpus/$t"
    mkdir -p "$corpus"
    echo "== $t for $seconds s"
    "$ORV_ROOT/build-fuzz/bin/$t" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus"
done
