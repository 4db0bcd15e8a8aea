#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the kit into a staging prefix and checks what a desktop finds there: the programs, the
# launchers and the reader's modules, the data the launchers seed the workspace with, desktop
# entries that desktop-file-validate accepts, AppStream metadata that appstreamcli accepts together
# with the entries and icons, a MIME type with an icon that gives *.nvk files to the editor, the
# licence and changelog, and manual pages that render.
# Usage: test_install_tree.sh BUILD_DIR
set -eu
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$stage" >/dev/null

for program in nveditor nvexport nvreader tovrin-engine tovrin-engine-reader; do
    [ -x "$stage/bin/$program" ] || fail "bin/$program is not an installed program"
done
# The reader's modules, loaded when first needed, where its run path looks.
for module in libtovrin_music_output.so libtovrin_picture_decoders.so; do
    [ -n "$(find "$stage" -path "*/tovrin-engine/$module")" ] || fail "$module is not installed"
done
# The picture helper beside them, a program that starts from there: with no request it ends
# with status 1, not the loader's 127.
helper="$(find "$stage" -path "*/tovrin-engine/tovrin-picture-helper")"
[ -n "$helper" ] && [ -x "$helper" ] || fail "tovrin-picture-helper is not an installed program"
status=0
"$helper" </dev/null 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "tovrin-picture-helper does not start where it is installed ($status)"
# Every program in bin/ (the launchers are scripts) looks for its modules and the helper there.
for program in "$stage"/bin/*; do
    readelf -h "$program" >/dev/null 2>&1 || continue
    readelf -d "$program" | grep -q "RUNPATH.*\$ORIGIN/\.\./lib.*/tovrin-engine" ||
        fail "$(basename "$program") does not look for its modules beside its install"
done
# nvexport finds the picture helper and the music module where it is installed: the sample
# quiz becomes a page.
"$stage/bin/nvexport" "$stage/share/tovrin-engine/quiz" "$stage/quiz.html" >/dev/null ||
    fail "the installed nvexport cannot export the sample quiz"
grep -q '<audio id="music"' "$stage/quiz.html" || fail "the installed nvexport left out the music"
for launcher in tovrin-engine tovrin-engine-reader; do
    sh -n "$stage/bin/$launcher" || fail "bin/$launcher is not a valid sh script"
done
data=$stage/share/tovrin-engine
for file in projects/tutorial.nvk quiz/source.nvk quiz/source2.nvk quiz/source3.nvk \
    quiz/source4.nvk quiz/source5.nvk quiz/source6.nvk quiz/source7.nvk quiz/music.wav \
    quiz/russia.jpg; do
    [ -f "$data/$file" ] || fail "share/tovrin-engine/$file is missing"
done
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -f "$stage/share/icons/hicolor/$size/apps/org.tovrin.Engine.png" ] ||
        fail "no $size icon"
done
[ -f "$stage/share/icons/hicolor/scalable/apps/org.tovrin.Engine.svg" ] || fail "no scalable icon"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
    [ -n "$(find "$stage/share/icons/hicolor/$size/mimetypes" \
        -name 'application-x-tovrin-engine-project.*')" ] || fail "no $size project file icon"
done

# The licence, the changelog, and manual pages in English and Russian that man renders without
# a warning.
grep -q '^License: GPL-2.0-or-later$' "$stage/share/doc/tovrin-engine/copyright" ||
    fail "no copyright file naming the licence"
zcat "$stage/share/doc/tovrin-engine/changelog.gz" | head -n1 | grep -q '^tovrin-engine (' ||
    fail "no changelog"
grep -q '<project_license>GPL-2.0-or-later</project_license>' \
    "$stage/share/metainfo/org.tovrin.Engine.metainfo.xml" || fail "metainfo names no licence"
for page in nveditor nvexport nvreader tovrin-engine tovrin-engine-reader; do
    for folder in man1 ru/man1; do
        file=$stage/share/man/$folder/$page.1.gz
        [ -f "$file" ] || fail "no manual page $folder/$page.1"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns on $folder/$page.1: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$file" 2>/dev/null | grep -q "$page" ||
            fail "$folder/$page.1 renders empty"
    done
done

applications=$stage/share/applications
desktop-file-validate "$applications/org.tovrin.Engine.desktop" \
    "$applications/org.tovrin.Engine.Reader.desktop" || fail "desktop entries rejected"
# A project file opens in the editor; the reader plays the quiz folder it is given.
grep -qx 'Exec=tovrin-engine %f' "$applications/org.tovrin.Engine.desktop" ||
    fail "the editor's entry does not run its launcher with the file"
grep -qx 'MimeType=application/x-tovrin-engine-project;' \
    "$applications/org.tovrin.Engine.desktop" || fail "the editor's entry has no MIME type"
grep -qx 'Exec=tovrin-engine-reader %f' "$applications/org.tovrin.Engine.Reader.desktop" ||
    fail "the reader's entry does not run its launcher with the folder"
! grep -q '^MimeType=' "$applications/org.tovrin.Engine.Reader.desktop" ||
    fail "the reader's entry claims a file type"

appstreamcli validate --no-net "$stage/share/metainfo/org.tovrin.Engine.metainfo.xml" ||
    fail "metainfo rejected"
appstreamcli validate-tree --no-net "$stage" || fail "installed tree rejected by appstreamcli"

# The MIME database built from the installed type names *.nvk and its parent type.
update-mime-database "$stage/share/mime" >/dev/null 2>&1 || fail "MIME type rejected"
grep -q ':application/x-tovrin-engine-project:\*\.nvk' "$stage/share/mime/globs2" ||
    fail "*.nvk is not the project type"
grep -qx 'application/x-tovrin-engine-project text/plain' "$stage/share/mime/subclasses" ||
    fail "the project type is not a kind of text/plain"

echo "installed tree: all checks passed"
