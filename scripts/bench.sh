#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds in Release (build-release) and prints one table of ratios, each the ratio of medians
# against a baseline measured in the same run, beside its target. Not run by CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
cmake --preset release -S "$root" >/dev/null
cmake --build "$build" -j2 >/dev/null
bench="$build/benchmarks"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

"$bench/bench_startup" | tee "$out/startup"
"$bench/bench_quiz_check" 2> >(grep -v propagateSizeHints >&2) | tee "$out/quiz_check"
"$bench/bench_export" | tee "$out/export"
"$bench/bench_page_load" | tee "$out/page_load"
"$bench/bench_editor_text" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true |
    tee "$out/editor"
# The offscreen platform warns at every box it shows.
"$bench/bench_editor_long_line" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2> >(grep -v "does not support" >&2) | tee "$out/long_line"
"$bench/bench_reader_page" --benchmark_report_aggregates_only=true \
    2> >(grep -v propagateSizeHints >&2) | tee "$out/reader"
"$bench/bench_load_file" --benchmark_report_aggregates_only=true | tee "$out/load"
"$bench/bench_quiz_editing" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2> >(grep -v "does not support" >&2) | tee "$out/quiz_editing"
"$bench/bench_picture" --benchmark_report_aggregates_only=true | tee "$out/picture"
"$bench/bench_hostile_files" 2> >(grep -v XDG_RUNTIME_DIR >&2) | tee "$out/hostile"
(
    source "$root/scripts/sound_server.sh"
    start_sound_server
    trap stop_sound_server EXIT
    "$bench/bench_music_cpu" | tee "$out/music"
    "$bench/bench_music_open" | tee "$out/music_open"
) || echo "no sound server: the music figures are left out"

# ratio FILE PATTERN: the figure of the first ratio line matching PATTERN.
ratio() { { grep -h "^ratio $2" "$out/$1" 2>/dev/null || true; } | head -1 | sed 's/.*: //'; }
row() {
    local value
    value="$(ratio "$2" "$3")"
    printf '%-52s %8s %10s\n' "$1" "${value:-n/a}" "$4"
}
echo
printf '%-52s %8s %10s\n' "figure (ratio of medians)" "ratio" "target"
row "(floor) minimal text box start-up / empty window" startup "text box start" "-"
row "(floor) minimal text box memory / empty window" startup "text box memory" "-"
row "nvreader start-up / empty window" startup "nvreader start" "<= 1.25"
row "nvreader memory at first window / empty window" startup "nvreader memory" "<= 1.25"
row "nveditor start-up / empty window" startup "nveditor start" "<= 1.25"
row "nveditor memory at first window / empty window" startup "nveditor memory" "<= 1.25"
row "nvreader start-up / minimal text box" startup "nvreader start / text box" "-"
row "quiz check, 6000 x 4000 JPEG / nvreader start-up" quiz_check "quiz check" "<= 1"
row "nvexport sample quiz / nvreader start-up" export "export" "<= 2"
row "web page of the sample quiz / its folder (bytes)" export "page" "<= 0.5"
row "web page to its start box / empty page of its size" page_load "page load" "<= 1.25"
row "the same on a phone, CPU slowed 4x / 1 s" page_load "phone page load" "<= 1"
row "nvreader memory at first window / minimal text box" startup "nvreader memory / text box" "-"
row "nveditor start-up / minimal text box" startup "nveditor start / text box" "-"
row "nveditor memory at first window / minimal text box" startup "nveditor memory / text box" "-"
row "50 MiB LoadFile into ScriptEditor / setPlainText" editor "LoadFileIntoScriptEditor" "<= 1.5"
row "editor memory for 50 MiB / file size" editor "editor memory" "<= 4"
row "(floor) bare QTextDocument of 50 MiB / file size" editor "bare document memory" "-"
row "keystroke at end of 50 MiB / in template" editor "KeystrokeAtEndOf50MiB / KeystrokeAtEndOfTemplate" "small"
row "keystroke at end of 50 MiB / end of 256 KiB" editor "KeystrokeAtEndOf50MiB / KeystrokeAtEndOfSmallText" "<= 1.2"
row "the same, as the view repaints what a key changed" editor "KeystrokeAtEndOf50MiBAsTheViewRepaints" "<= 1.2"
row "keystroke in middle of 50 MiB / in template" editor "KeystrokeInMiddleOf50MiB" "small"
row "(floor) plain QPlainTextEdit, 50 MiB / 256 KiB, whole view" editor "PlainKeystrokeAtEndOf50MiB" "-"
row "menu with one 32 MiB line / with template" long_line "MenuWithLongLine / MenuWithTemplate" "<= 2"
row "keystroke in one 32 MiB line / in template" long_line "KeyInLongLine / KeyWithTemplate" "<= 2"
row "idle caret second, 32 MiB line / template" long_line "BlinkInLongLine / BlinkWithTemplate" "~1"
row "menu with one 32 MiB line / with a page of it" long_line "MenuWithLongLine / MenuWithPage" "<= 2"
row "keystroke in one 32 MiB line / in a page of it" long_line "KeyInLongLine / KeyInPage" "<= 2"
row "idle caret second, 32 MiB line / page of it" long_line "BlinkInLongLine / BlinkInPage" "~1"
row "page switch, sample page / its LoadFile" reader "PageSwitchSamplePage" "(box)"
row "page switch, 50 MiB page / its LoadFile" reader "PageSwitchLargePage" "<= 2"
row "LoadFile 64 MiB / plain read" load "LoadFileAndLineCount" "<= 1.5"
row "page opened from the quiz / Open project's load" quiz_editing "OpenPageFromTheQuiz" "<= 1.1"
row "10 min MP3 made music.wav / decoded alone" quiz_editing "Mp3IntoQuizMusic" "<= 1.5"
row "JPEG 6000x4000 shown in obl / full decode" picture "ShowInObl / FullDecode" "<= 0.35"
row "(floor) libjpeg's own 1/8 decode / full decode" picture "ScaledDecode / FullDecode" "-"
row "JPEG shown in obl / libjpeg's own 1/8 decode" picture "ShowInObl / ScaledDecode" "-"
row "sample picture through the helper / in-process" picture "SampleThroughHelper" "<= 1.1"
row "insert a JPEG with a 1 GiB hole, peak / 512 MiB" hostile "insert sparse" "< 1"
row "nvexport of a quiz with it, peak / 512 MiB" hostile "nvexport sparse" "< 1"
row "keep a version of a sparse 5 GiB file, peak / 512 MiB" hostile "keep sparse" "< 1"
row "music player CPU / paplay" music "player" "<= 2"
row "music open time, 10 min / 10 s" music_open "music open time" "<= 1.2"
row "music open memory, 10 min / 10 s" music_open "music open memory" "<= 1.2"
