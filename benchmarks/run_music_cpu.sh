#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Measures the music player's CPU time beside paplay's, under a private sound server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT
QT_QPA_PLATFORM=offscreen "$root/build/benchmarks/bench_music_cpu"
