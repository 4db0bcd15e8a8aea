#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CI on a fresh minimal Debian 12 root: installs the .deb without recommended packages and
# plays the installed kit with test_launchers (the sample quiz with its music, a metafile with
# text, a project file opened from the desktop), then takes a new user's journeys through it with
# test_user_journeys (a quiz of three pages made with a picture and music, the editor's check,
# play and web page, nvexport, the manual pages) under a
# Russian locale, a window manager and Debian's chromium. The test's own tools are installed first
# and checked to bring none of what the kit needs, so the package's own dependencies are what is
# tested; Openbox, which brings the URW fonts through Ghostscript, comes only after the suites that
# need the package's fonts have run.
# Usage: test_clean_install.sh DIR (holding tovrin-engine_*.deb, test_launchers and
# test_user_journeys, as .ci/run leaves them)
set -euo pipefail
in=$1
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
install() {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >/dev/null
}

apt-get update -q >/dev/null
# A private X server, a sound server for the music, Qt's test library; and what a desktop
# session brings for opening a file from the file manager: the MIME and desktop entry databases
# (whose triggers index the package as it is installed), gio, and the accessibility bus through
# which the test reads the editor.
# The journeys add keys typed as a user types them, the manual page reader, a browser, and a
# Russian locale as a Russian desktop has it.
install xvfb pulseaudio pulseaudio-utils libqt6test6 shared-mime-info desktop-file-utils \
    libglib2.0-bin dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool man-db chromium \
    locales
localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
for package in fonts-urw-base35 fonts-liberation libqt6svg6 libwmf-0.2-7 \
    libemf2svg1; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        echo "FAIL: the test's tools brought $package, which the package must bring itself" >&2
        exit 1
    fi
done

install "$(ls "$in"/tovrin-engine_*.deb)"
echo "Installed: $(dpkg-query -W -f='${Package} ${Version}' tovrin-engine)"

source "$root/scripts/sound_server.sh"
start_sound_server
trap stop_sound_server EXIT
TOVRIN_PREFIX=/usr "$in/test_launchers"
install openbox
TOVRIN_PREFIX=/usr "$in/test_user_journeys"
