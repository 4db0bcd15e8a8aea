#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds the kit, then runs every test suite; exits non-zero when a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Each stage says what it cost, so that the run's time can be kept in bounds.
stage=$SECONDS
"$root/scripts/setup.sh"
"$root/scripts/browser_tools.sh"
echo "Setup and build: $((SECONDS - stage)) s"
"$root/scripts/check_format.sh"

source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT

cd "$root/build"
stage=$SECONDS
# Two suites at a time: most of a suite's time is spent waiting on X, the buses, the browser and
# the sound server; the one that counts the sound server's streams runs alone.
"$root/scripts/suites.sh" --output-on-failure --timeout 600 --parallel 2
echo "Suites: $((SECONDS - stage)) s"
# The sanitizer build runs beside the fuzzing, which gives each target a fixed time on one core.
stage=$SECONDS
sanitizer_log="$(mktemp)"
trap 'stop_sound_server; rm -f "$sanitizer_log"' EXIT
"$root/scripts/sanitize.sh" build >"$sanitizer_log" 2>&1 &
sanitizer_build=$!
fuzzing=0
"$root/scripts/fuzz.sh" || fuzzing=$?
echo "Fuzzing: $((SECONDS - stage)) s"
# Waited for in any case, so that nothing goes on building after a failure.
if ! wait "$sanitizer_build"; then
    cat "$sanitizer_log" >&2
    echo "The sanitizer build failed" >&2
    exit 1
fi
tail -1 "$sanitizer_log"
[[ $fuzzing -eq 0 ]] || exit "$fuzzing"
echo "Fuzzing and the sanitizer build: $((SECONDS - stage)) s"
"$root/scripts/sanitize.sh" suites
