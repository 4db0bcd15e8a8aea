#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang, libFuzzer and the sanitizers in build-fuzz, and gives each a
# bounded run from its seed corpus and regression inputs. Fails on any crash, leak, timeout or
# out-of-memory; the input behind it is kept in build-fuzz/fuzz-artifacts/<target>/.
# The targets are those the build lists (build-fuzz/fuzz/fuzz_targets.txt, one for each picture
# format of the table of picture types). A target marked "contained" (the metafiles) runs in
# libFuzzer's fork mode, which goes on past a crash: a crash inside libemf2svg, libuemf or libwmf
# (Debian's builds, which the reader runs only in its picture helper) is counted and kept, not
# failed; any other crash fails as before.
# Usage: scripts/fuzz.sh [seconds per target, default 20] [target...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-20}"
shift || true

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTOVRIN_FUZZ=ON \
        -DTOVRIN_BUILD_TESTS=OFF -DTOVRIN_BUILD_BENCHMARKS=OFF >/dev/null
else
    cmake "$build" >/dev/null
fi
declare -A crashes
while read -r target taken; do
    crashes[$target]=$taken
done <"$build/fuzz/fuzz_targets.txt"
targets=("$@")
if [[ $# -eq 0 ]]; then
    mapfile -t targets < <(cut -d' ' -f1 "$build/fuzz/fuzz_targets.txt")
fi
for target in "${targets[@]}"; do
    if [[ -z "${crashes[$target]:-}" ]]; then
        echo "fuzz.sh: no fuzz target $target" >&2
        exit 2
    fi
done
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The first frame of each sanitizer report in the files given that is neither the sanitizer's or
# libFuzzer's own nor the C library's way to abort: where the crash happened. A crash inside a
# library may depend on what the fuzzer ran before it, so the reports are read rather than the
# inputs replayed.
crash_frames() {
    [[ $# -gt 0 ]] || return 0
    awk '/==[0-9]+== ?ERROR: |runtime error: /{ want = 1; next }
         want && /^ +#[0-9]+ / &&
         !/__asan|__interceptor|__sanitizer|libclang_rt|fuzzer::|libc\.so|__libc|raise|abort|__assert/ {
             print; want = 0 }' "$@"
}

# fuzz_contained TARGET WORK ARTIFACTS LOG FOLDER...: a fork-mode run; fails on a timeout, an
# out-of-memory, or a crash whose place is outside the metafile libraries.
fuzz_contained() {
    local target="$1" artifacts="$3" log="$4" frame status contained=0 ours=0
    shift 4
    find "$artifacts" -type f -delete
    # Each job's sanitizer reports go to files of their own: the run's log keeps only a line.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$artifacts/report" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$artifacts/report" \
        "$build/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=0 -ignore_ooms=0 \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 -malloc_limit_mb=2560 \
        -artifact_prefix="$artifacts/" "$@" >"$log" 2>&1 || true
    # The last progress line: executions, edges, and the jobs' out-of-memory/timeout/crash counts.
    status="$(grep -E '^#[0-9]+: cov:' "$log" | tail -1)"
    echo "$status"
    if [[ -z "$status" || ! "$status" =~ oom/timeout/crash:\ 0/0/ ]]; then
        echo "fuzz_$target: no run, a timeout or an out-of-memory; the log is $log" >&2
        return 1
    fi
    while IFS= read -r frame; do
        if [[ "$frame" =~ lib(emf2svg|uemf|wmf) ]]; then
            contained=$((contained + 1))
        else
            ours=$((ours + 1))
            echo "fuzz_$target: a crash outside the metafile libraries: $frame" >&2
        fi
    done < <(shopt -s nullglob; crash_frames "$artifacts"/report.*)
    if [[ $contained -gt 0 ]]; then
        echo "fuzz_$target: $contained crashes inside the metafile libraries, kept in $artifacts"
    fi
    if [[ $ours -gt 0 || ( $contained -eq 0 && ! "$status" =~ /0\ time: ) ]]; then
        echo "fuzz_$target: the log is $log" >&2
        return 1
    fi
}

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
    if [[ "${crashes[$target]}" == contained ]]; then
        fuzz_contained "$target" "$work" "$artifacts" "$log" "${folders[@]}" || failed+=("$target")
        continue
    fi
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
