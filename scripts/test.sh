#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up and builds the kit, then runs every test suite; exits non-zero when a test fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT

cd "$root/build"
"$root/scripts/suites.sh" --output-on-failure --timeout 600
"$root/scripts/fuzz.sh"
"$root/scripts/sanitize.sh"
