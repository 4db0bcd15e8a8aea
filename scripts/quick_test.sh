#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The quick loop while working on the kit: sets up and builds build/, then runs the suites
# labelled unit and window (about 35 s here), with a sound server for those that play
# music. scripts/test.sh runs everything. Further arguments go to CTest:
#   scripts/quick_test.sh -R editor
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT

cd "$root"
ctest --preset quick "$@"
