#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the sample quiz's background music, assets/quiz/music.wav, with the small synthesiser in
# assets/music (needs only g++). The made file is committed; run this again only to change the
# tune: assets/make_music.sh
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/make_music" music/make_music.cpp
mkdir -p quiz
"$work/make_music" "$work/music.wav"
mv "$work/music.wav" quiz/music.wav
