#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the kit's built-in pictures with ImageMagick (Debian package imagemagick). The made
# files are committed; run this again only to change a picture: assets/make_assets.sh
#
# One identity throughout: a dark teal field with an amber emblem (a rounded square holding a
# "T") and the name "Tovrin Engine" in DejaVu Sans Bold.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

fonts=/usr/share/fonts/truetype/dejavu
bold="$fonts/DejaVuSans-Bold.ttf"
regular="$fonts/DejaVuSans.ttf"

# The desktop icons, named after the kit's application id, go to the packaging folder.
app_id=org.tovrin.Engine
icons=../packaging/icons/hicolor

teal_deep='#041c21'
teal='#0c4650'
teal_light='#2f7f88'
mist='#a9d8d8'
amber='#f2a93b'
amber_light='#ffd58a'
amber_dark='#b86f12'
ivory='#f7eedc'

# Written pictures carry no dates or profiles, so remaking them gives the same bytes.
jpeg=(-strip -type TrueColor -sampling-factor 4:2:0 -quality 92)

# hatch WIDTH HEIGHT: draw primitives for faint diagonal lines, 8 pixels apart.
hatch() {
    local width=$1 height=$2 x
    for ((x = -height; x < width; x += 8)); do
        printf 'line %d,%d %d,0 ' "$x" "$height" "$((x + height))"
    done
}

# field WIDTH HEIGHT OUT: the teal background, lighter to the upper left, with a warm glow at
# the lower right and a faint diagonal texture.
field() {
    local width=$1 height=$2
    convert -size "${width}x${height}" -define gradient:angle=135 \
        "gradient:$teal-$teal_deep" \
        \( -size "$((width * 2))x$((height * 2))" "radial-gradient:${amber}-none" \
           -channel A -evaluate multiply 0.22 +channel \
           -gravity northwest -crop "${width}x${height}+0+0" +repage \) \
        -compose over -composite \
        -fill none -stroke "rgba(255,255,255,0.04)" -strokewidth 1 \
        -draw "$(hatch "$width" "$height")" -stroke none \
        "$3"
}

# emblem SIZE OUT: the amber rounded square with a teal "T", on a transparent ground.
emblem() {
    local size=$1 radius=$(($1 / 5)) inset=$(($1 / 16))
    convert \( -size "${size}x${size}" "gradient:$amber_light-$amber" \) \
        \( -size "${size}x${size}" xc:black -fill white \
           -draw "roundrectangle 0,0 $((size - 1)),$((size - 1)) $radius,$radius" \) \
        -alpha off -compose copy-opacity -composite -compose over \
        -fill none -stroke "rgba(255,255,255,0.6)" -strokewidth "$((size / 48 + 1))" \
        -draw "roundrectangle $inset,$inset $((size - 1 - inset)),$((size - 1 - inset)) $((radius - inset)),$((radius - inset))" \
        -stroke none -fill "$teal_deep" -font "$bold" -pointsize "$((size * 3 / 4))" \
        -gravity center -annotate +0+$((size / 24)) T \
        "$2"
}

# text_width FONT POINTS TEXT: the advance of the text in pixels.
text_width() {
    convert -font "$1" -pointsize "$2" label:"$3" -format %w info:
}

# title X BASELINE POINTS: sets title_args to the operators that draw "Tovrin Engine" at the
# baseline, "Tovrin" in ivory and "Engine" in amber, over a soft shadow of both.
title() {
    local x=$1 y=$2 points=$3 engine
    engine=$((x + $(text_width "$bold" "$points" "Tovrin ")))
    title_args=(
        \( +clone -alpha transparent -font "$bold" -pointsize "$points" -fill "rgba(0,0,0,0.6)"
        -annotate "+$((x + 2))+$((y + 3))" Tovrin -annotate "+$((engine + 2))+$((y + 3))" Engine
        -blur 0x3 \) -compose over -composite
        -fill "$ivory" -annotate "+$x+$y" Tovrin -fill "$amber" -annotate "+$engine+$y" Engine
    )
}

# The splash window's logo, 620 x 275; the window shows its top 261 rows.
make_splash_logo() {
    local work
    work=$(mktemp -d)
    field 620 275 "$work/field.png"
    emblem 124 "$work/emblem.png"
    title 186 118 48
    convert "$work/field.png" \
        \( "$work/emblem.png" -background black -shadow 60x6+0+4 \) -geometry +34+62 \
        -compose over -composite \
        "$work/emblem.png" -geometry +40+60 -compose over -composite +geometry \
        "${title_args[@]}" \
        -stroke "$amber" -strokewidth 2 -draw "line 188,140 584,140" -stroke none \
        -font "$regular" -pointsize 21 -fill "$mist" -annotate +188+173 "Конструктор викторин" \
        -pointsize 13 -fill "rgba(169,216,216,0.75)" -annotate +188+234 "Загрузка редактора…" \
        -fill "$amber" -draw "circle 578,229 582,229" \
        -fill "rgba(242,169,59,0.6)" -draw "circle 564,229 567,229" \
        -fill "rgba(242,169,59,0.3)" -draw "circle 552,229 554,229" \
        "${jpeg[@]}" splash_logo.jpg
    rm -r "$work"
}

# The editor window's background, 1024 x 768, drawn stretched to 865 x 577. The text view
# covers most of it; the emblem and name stand in the strip left of it, below the button.
make_editor_background() {
    local work
    work=$(mktemp -d)
    field 1024 768 "$work/field.png"
    emblem 112 "$work/emblem.png"
    convert "$work/field.png" \
        -fill none -stroke "rgba(242,169,59,0.35)" -strokewidth 2 -draw "line 24,140 156,140" \
        -stroke none \
        \( "$work/emblem.png" -background black -shadow 60x6+0+4 \) -geometry +28+478 \
        -compose over -composite \
        "$work/emblem.png" -geometry +34+476 -compose over -composite +geometry \
        -font "$bold" -pointsize 30 -fill "$ivory" -annotate +26+640 "Tovrin" \
        -fill "$amber" -annotate +26+676 "Engine" \
        -font "$regular" -pointsize 15 -fill "$mist" -annotate +27+708 "редактор" \
        "${jpeg[@]}" editor_background.jpg
    rm -r "$work"
}

# The window icon of all three windows and of both programs: 16 x 16, 256 colours (PNG8),
# drawn pixel by pixel so that the "T" stays sharp; the hicolor 16 x 16 icon is the same file.
make_icon() {
    convert \( -size 16x16 "gradient:$amber_light-$amber" \) \
        \( -size 16x16 xc:black -fill white -draw "roundrectangle 0,0 15,15 3,3" \) \
        -alpha off -compose copy-opacity -composite -compose over \
        -fill none -stroke "$amber_dark" -draw "roundrectangle 0,0 15,15 3,3" -stroke none \
        -fill "$teal_deep" -draw "rectangle 3,3 12,5" -draw "rectangle 6,3 9,12" \
        -strip -define png:exclude-chunks=date,time PNG8:icon.png
    mkdir -p "$icons/16x16/apps"
    cp icon.png "$icons/16x16/apps/$app_id.png"
}

# The desktop's scalable icon: the emblem as plain SVG shapes, so that it needs no font.
write_app_svg() {
    mkdir -p "$icons/scalable/apps"
    cat >"$icons/scalable/apps/$app_id.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="$amber_light"/>
      <stop offset="1" stop-color="$amber"/>
    </linearGradient>
  </defs>
  <rect x="20" y="26" width="216" height="216" rx="44" fill="#000000" opacity="0.28"/>
  <rect x="16" y="16" width="224" height="224" rx="45" fill="url(#tile)"/>
  <rect x="16.5" y="16.5" width="223" height="223" rx="44.5" fill="none"
        stroke="$amber_dark" stroke-width="3"/>
  <rect x="31" y="31" width="194" height="194" rx="31" fill="none"
        stroke="#ffffff" stroke-opacity="0.6" stroke-width="6"/>
  <rect x="58" y="60" width="140" height="46" rx="3" fill="$teal_deep"/>
  <rect x="102" y="60" width="52" height="142" rx="3" fill="$teal_deep"/>
</svg>
SVG
}

# Bitmap icons drawn from a scalable one (librsvg2-bin's rsvg-convert):
# draw_bitmap_icons CONTEXT NAME SIZE... for $icons/scalable/CONTEXT/NAME.svg.
draw_bitmap_icons() {
    local context=$1 name=$2 size
    shift 2
    for size in "$@"; do
        mkdir -p "$icons/${size}x${size}/$context"
        rsvg-convert -w "$size" -h "$size" "$icons/scalable/$context/$name.svg" |
            convert - -strip -define png:exclude-chunks=date,time \
                "PNG32:$icons/${size}x${size}/$context/$name.png"
    done
}

# The desktop's bitmap icons of the kit; the 16 x 16 one is the window icon (make_icon).
make_app_icons() {
    draw_bitmap_icons apps "$app_id" 22 24 32 48 64 128 256
}

# The icon of a project file (.nvk): a sheet of text with a folded corner and the emblem, named
# after the project MIME type; scalable, and drawn from that at each bitmap size.
project_icon=application-x-tovrin-engine-project
write_project_svg() {
    mkdir -p "$icons/scalable/mimetypes"
    cat >"$icons/scalable/mimetypes/$project_icon.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <path d="M52 20 H164 L212 68 V236 H52 Z" fill="#000000" opacity="0.25"
        transform="translate(4 6)"/>
  <path d="M52 20 H164 L212 68 V236 H52 Z" fill="$ivory" stroke="$teal_deep" stroke-width="6"
        stroke-linejoin="round"/>
  <path d="M164 20 V68 H212 Z" fill="$amber_light" stroke="$teal_deep" stroke-width="6"
        stroke-linejoin="round"/>
  <rect x="74" y="44" width="72" height="72" rx="15" fill="$amber" stroke="$amber_dark"
        stroke-width="3"/>
  <rect x="87" y="56" width="46" height="15" rx="2" fill="$teal_deep"/>
  <rect x="102" y="56" width="16" height="47" rx="2" fill="$teal_deep"/>
  <rect x="74" y="140" width="116" height="12" rx="6" fill="$teal_light"/>
  <rect x="74" y="168" width="116" height="12" rx="6" fill="$teal_light"/>
  <rect x="74" y="196" width="78" height="12" rx="6" fill="$teal_light"/>
</svg>
SVG
}

make_project_icons() {
    draw_bitmap_icons mimetypes "$project_icon" 16 22 24 32 48 64 128 256
}

# The reader's picture until a page names one, 350 x 400.
make_reader_default() {
    local work
    work=$(mktemp -d)
    field 350 400 "$work/field.png"
    emblem 150 "$work/emblem.png"
    title $(((350 - $(text_width "$bold" 34 "Tovrin Engine")) / 2)) 300 34
    convert "$work/field.png" \
        \( "$work/emblem.png" -background black -shadow 60x6+0+4 \) -geometry +94+84 \
        -compose over -composite \
        "$work/emblem.png" -geometry +100+82 -compose over -composite +geometry \
        "${title_args[@]}" \
        -gravity north -font "$regular" -pointsize 16 -fill "$mist" -annotate +0+322 "Викторина" \
        "${jpeg[@]}" reader_default.jpg
    rm -r "$work"
}

# The sample quiz's picture (slot 16 of its first page), 350 x 400: a northern lake under a
# two-peaked mountain at sunset, in the same teal and amber, with the quiz's name below.
make_quiz_picture() {
    local work trees='' x
    work=$(mktemp -d)
    # A row of firs along the near shore.
    for x in 8 26 40 58 276 292 310 328 342; do
        trees+="polygon $x,$((300 - x % 7 * 4)) $((x - 11)),338 $((x + 11)),338 "
    done
    convert -size 350x400 "gradient:$teal_deep-$teal" \
        \( -size 600x600 "radial-gradient:${amber}-none" -channel A -evaluate multiply 0.5 \
           +channel -crop 350x400+42+104 +repage \) -compose over -composite \
        -fill "$amber_light" -draw "circle 258,196 258,166" \
        -fill "$teal_light" -draw "polygon 0,250 38,206 78,172 120,116 140,136 160,121 204,172 244,190 292,174 350,198 350,250" \
        -fill "$ivory" -draw "polygon 104,138 120,116 131,128 140,136 151,127 160,121 174,139 162,143 151,136 141,146 129,139 116,147" \
        -fill "$teal" -draw "polygon 0,250 0,228 62,212 112,234 162,222 232,240 300,220 350,234 350,250" \
        \( -size 350x80 "gradient:$teal_light-$teal_deep" \) -geometry +0+250 -compose over -composite \
        -fill "rgba(255,213,138,0.85)" -draw "rectangle 232,258 284,260" \
        -fill "rgba(255,213,138,0.6)" -draw "rectangle 240,268 276,270" \
        -fill "rgba(255,213,138,0.4)" -draw "rectangle 246,280 270,282" \
        -fill "rgba(255,213,138,0.25)" -draw "rectangle 252,294 264,296" \
        -fill "$teal_deep" -draw "polygon 0,400 0,322 70,316 150,326 230,318 350,324 350,400" \
        -draw "$trees" \
        -gravity north -font "$bold" -pointsize 27 -fill "$ivory" -annotate +0+340 "География России" \
        -font "$regular" -pointsize 15 -fill "$amber" -annotate +0+374 "викторина в семи вопросах" \
        "${jpeg[@]}" quiz/russia.jpg
    rm -r "$work"
}

make_splash_logo
make_editor_background
make_icon
write_app_svg
make_app_icons
write_project_svg
make_project_icons
make_reader_default
mkdir -p quiz
make_quiz_picture
