#!/usr/bin/env bash
# Formats the C++ sources with clang-format (.clang-format).
#   tools/format.sh          rewrite the files in place
#   tools/format.sh --check  list the files that differ; non-zero when any do
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    bad=0
    for f in "${files[@]}"; do
        clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || { echo "$f"; bad=1; }
    done
    exit "$bad"
fi
clang-format -i "${files[@]}"
