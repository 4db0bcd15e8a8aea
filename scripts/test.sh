#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds the kit, then runs every test suite; exits non-zero when a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Each stage says what it cost, so that the run's time can be kept in bounds.
stage=$SECONDS
"$root/scripts/setup.sh"
echo "Setup and build: $((SECONDS - stage)) s"

source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT

cd "$root/build"
stage=$SECONDS
"$root/scripts/suites.sh" --output-on-failure --timeout 600
echo "Suites: $((SECONDS - stage)) s"
stage=$SECONDS
"$root/scripts/fuzz.sh"
echo "Fuzzing: $((SECONDS - stage)) s"
"$root/scripts/sanitize.sh"
