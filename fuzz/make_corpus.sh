#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Remakes fuzz/corpus from the test fixtures and the kit's content, through fuzz_make_corpus
# built in the given build folder (default: build).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" -j2 --target fuzz_make_corpus
rm -rf "$root/fuzz/corpus"
"$build/fuzz/fuzz_make_corpus" "$root" "$root/fuzz/corpus"
