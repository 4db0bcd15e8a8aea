#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang, libFuzzer and the sanitizers in build-fuzz, and gives each a
# bounded run from its seed corpus and regression inputs. Fails on any crash, leak, timeout or
# out-of-memory; the input behind it is kept in build-fuzz/fuzz-artifacts/<target>/.
# Usage: scripts/fuzz.sh [seconds per target, default 20] [target...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-20}"
shift || true
all_targets=(project_document line_breaks picture_bmp picture_ico picture_jpeg picture_emf
             picture_wmf sound_wav)
targets=("$@")
if [[ $# -eq 0 ]]; then
    targets=("${all_targets[@]}")
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVRIN_FUZZ=ON \
        -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=()
for target in "${targets[@]}"; do
    work="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    log="$build/fuzz-logs/$target.log"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    # New inputs go to the first folder; the committed ones are only read.
    folders=("$work" "$root/fuzz/corpus/$target")
    if [[ -d "$root/fuzz/regressions/$target" ]]; then
        folders+=("$root/fuzz/regressions/$target")
    fi
    echo "fuzz_$target: ${seconds} s"
    # The timeout finds hangs: a valid bitmap near 16384 pixels a side takes about 20 s to draw
    # under the sanitizers.
    if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
        -malloc_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "${folders[@]}" >"$log" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
        grep -E 'stat::number_of_executed_units' "$log" || true
    else
        echo "fuzz_$target FAILED; the log is $log, the input in $artifacts" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "$log" >&2 || true
        failed+=("$target")
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
