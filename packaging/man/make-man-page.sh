#!/usr/bin/env bash
# make-man-page.sh PROGRAM VERSION SECTIONS.h2m OUT.1.gz
# Writes the manual page of PROGRAM (of the release VERSION) from its own --help (help2man), with the
# hand-written sections of SECTIONS.h2m. For a program with commands (orv-cli), each
# command's --help becomes a subsection of COMMANDS, so the page lists every option the
# program takes and cannot drift from it.
set -euo pipefail
program=$1 version=$2 sections=$3 out=$4
name=$(basename "$program")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

# roff text: backslashes and hyphens escaped, a leading dot or quote made harmless.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/"; }

includes=(--include="$sections")
commands=$("$program" --help | awk '/^Subcommands:/ { on = 1; next } on && NF == 0 { exit } on { print $1 }')
if [ -n "$commands" ]; then
    {
        echo '[COMMANDS]'
        for command in $commands; do
            "$program" "$command" --help >"$tmp/help" || true
            usage=$(sed -n "s/^Usage: [^ ]* $command /$command /p" "$tmp/help")
            echo ".SS \"$name $(printf '%s' "$usage" | roff)\""
            head -1 "$tmp/help" | roff
            # Positionals and options: the name and value, two or more blanks, the text.
            awk '/^(Positionals|Options):/ { on = 1; next }
                 /^[^ ]/ { on = 0 }
                 on && /^  [^ ]/ {
                     line = substr($0, 3)
                     split_at = match(line, /  +/)
                     if (split_at == 0) { print "TP\t" line "\t"; next }
                     print "TP\t" substr(line, 1, split_at - 1) "\t" substr(line, split_at + RLENGTH)
                 }' "$tmp/help" |
                while IFS=$'\t' read -r _ term text; do
                    echo '.TP'
                    printf '\\fB%s\\fR\n' "$(printf '%s' "$term" | roff)"
                    printf '%s\n' "$text" | roff
                done
        done
    } >"$tmp/commands.h2m"
    includes+=(--include="$tmp/commands.h2m")
fi

help2man --no-info --no-discard-stderr --version-string="$version" "${includes[@]}" \
    --output="$tmp/page" "$program"
# orv's help ends with where it found its help file, which is a fact of the build tree,
# not of the installed program (the FILES section says where it lives).
grep -v '^Help file: ' "$tmp/page" >"$tmp/page.1"
mkdir -p "$(dirname "$out")"
gzip -9nc "$tmp/page.1" >"$out"
