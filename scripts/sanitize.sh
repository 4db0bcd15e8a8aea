#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the kit and its suites with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every suite there; any sanitizer report fails the suite that made it.
# Called by test.sh, whose sound server the music suites use; started here when run alone.
# Usage: scripts/sanitize.sh [build | suites]: one stage, or both in turn when none is named.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
stage="${1:-both}"
started=$SECONDS

if [[ "$stage" != suites ]]; then
    cmake --preset asan -S "$root" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
    echo "Sanitizer build: $((SECONDS - started)) s"
fi
if [[ "$stage" == build ]]; then
    exit 0
fi

if ! pactl list short sinks 2>/dev/null | grep -q tovrin_test; then
    source "$root/scripts/sound_server.sh"
    start_sound_server
    trap stop_sound_server EXIT
fi

# Every report ends the program with a failure; leaks are looked for at every exit. Allocation
# stacks are unwound in full: the fast unwinder stops at the first frame of a library built
# without frame pointers (Qt), leaving too little for a suppression to name.
# __tls_get_addr is not intercepted: GCC 12's runtime guesses where a dynamic TLS block starts
# from its address, and a block that happens to lie 16 bytes past a page boundary is read as a
# garbage range that crashes the leak checker's tracer at exit (one run in eight of the
# launcher suite). The blocks are still scanned, as allocations made by the dynamic linker.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:print_summary=1:fast_unwind_on_malloc=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt:print_suppressions=0"

# Tests labelled no_sanitize cannot run here for reasons outside the kit's code; each label
# says why where it is set.
tests_started=$SECONDS
cd "$build"
# Two at a time, as in test.sh.
"$root/scripts/suites.sh" --output-on-failure --timeout 900 --label-exclude no_sanitize --parallel 2
echo "Sanitizer suites: $((SECONDS - tests_started)) s"
