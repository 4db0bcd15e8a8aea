#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the kit needs to build and run (not the test bench), builds it, then starts the
# reader on the sample quiz, in a copy of it under build/demo (the reader plays the fixed names of
# its working directory).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" build run

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "The kit is built in build/, but there is no desktop to show the reader on" >&2
    echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run this again from a desktop session." >&2
    exit 1
fi
if command -v pactl >/dev/null && ! pactl info >/dev/null 2>&1; then
    echo "No sound server answers (PulseAudio or PipeWire's pulse service): the reader will say" >&2
    echo "that it cannot open music.wav, and then show the quiz without its own picture and its music." >&2
fi

demo="$root/build/demo"
mkdir -p "$demo"
cp "$root"/assets/quiz/* "$demo/"
echo "Starting the reader on the sample quiz in build/demo."
cd "$demo"
exec "$root/build/reader/nvreader"
