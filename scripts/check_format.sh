#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a C++ file of the tree is not laid out as .clang-format says (clang-format 14, as
# Debian 12 has it); lists the files. `scripts/check_format.sh --fix` lays them out instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
unformatted="$(clang-format --dry-run "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)"
if [ -n "$unformatted" ]; then
    echo "Not laid out as .clang-format says (scripts/check_format.sh --fix lays them out):" >&2
    echo "$unformatted" | sed 's/^/    /' >&2
    exit 1
fi
echo "Format: ${#files[@]} files as .clang-format says"
