#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the kit's project files from their UTF-8 texts in assets/text: the sample quiz's seven
# pages (assets/quiz/source.nvk ... source7.nvk) and the language reference
# (assets/projects/tutorial.nvk), as Windows-1251 bytes with CR LF line breaks. The made files
# are committed; run this again after changing a text: assets/make_projects.sh
set -eu
cd "$(dirname "$0")"

# project TEXT OUT: fails, writing nothing, on a character that Windows-1251 cannot hold.
project() {
    iconv -f UTF-8 -t CP1251 "$1" >"$2.new"
    LC_ALL=C sed -i 's/$/\r/' "$2.new"
    mv "$2.new" "$2"
}

mkdir -p quiz projects
for page in source source2 source3 source4 source5 source6 source7; do
    project "text/$page.txt" "quiz/$page.nvk"
done
project text/tutorial.txt projects/tutorial.nvk
