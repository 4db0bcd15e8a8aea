#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The whole reader's CPU time over 10 s of music, beside paplay's for the same file, under a
# private X server and sound server. Medians of three rounds and their ratio.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/sound_server.sh"
start_sound_server
work="$(mktemp -d)"
Xvfb :77 -nolisten tcp -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; stop_sound_server; rm -rf "$work"' EXIT
export DISPLAY=:77
sleep 1

# A page that starts the music, and 12 s of a tone to play.
printf 'Name\r\nMusic\r\nStart\r\n' >"$work/source.nvk"
"$root/build/benchmarks/bench_music_cpu" --write-tone "$work/music.wav" 12000

# CPU seconds of all threads of a process, from the scheduler's nanosecond counts.
cpu_of() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.4f", ns / 1e9 }'; }

# cpu_over_10s PID: the CPU seconds the running process takes over the next 10 s; then ends it.
cpu_over_10s() {
    local before after
    before=$(cpu_of "$1")
    sleep 10
    after=$(cpu_of "$1")
    kill "$1"
    wait "$1" 2>/dev/null || true
    echo "$after - $before" | bc -l
}

reader_rounds=()
paplay_rounds=()
for round in 1 2 3; do
    (cd "$work" && exec "$root/build/reader/nvreader") &
    reader=$!
    sleep 2
    xdotool key Return  # closes the start message; the music opens and plays
    sleep 0.5
    reader_rounds+=("$(cpu_over_10s "$reader")")

    paplay "$work/music.wav" &
    player=$!
    sleep 0.5
    paplay_rounds+=("$(cpu_over_10s "$player")")
    echo "round $round: reader ${reader_rounds[-1]} s, paplay ${paplay_rounds[-1]} s of CPU"
done
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
r=$(median "${reader_rounds[@]}")
p=$(median "${paplay_rounds[@]}")
echo "median CPU over 10 s: reader $r s, paplay $p s"
echo "ratio reader / paplay (medians): $(echo "scale=2; $r / $p" | bc -l)"
