#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the program's sources;
# prints the warnings and exits non-zero when there are any.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[ -f "$ORV_ROOT/build/compile_commands.json" ] || orv_build build
out=$(run-clang-tidy -p "$ORV_ROOT/build" -quiet -j "$(nproc)" \
    "$ORV_ROOT/(core|distributions|simulation|charts|printing|help|ui|cli|install)/" 2>/dev/null |
    sed 's/\x1b\[[0-9;]*m//g' | grep -E '^/.*(warning|error):' | sort -u || true)
if [ -n "$out" ]; then
    echo "$out"
    exit 1
fi
echo "clang-tidy: no warnings"
