#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the .deb with CPack, checks it with lintian and reads its control file, installs it on this machine with dpkg, starts the installed
# launchers under Xvfb (test_launchers with TOVRIN_PREFIX=/usr), and removes the package again.
# Needs root; exits 77 (skipped) otherwise, or when the package is installed already, so that a
# user's own installation is never touched.
# Usage: test_deb.sh BUILD_DIR TEST_LAUNCHERS
set -eu
build=$1
launchers=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a .deb needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' tovrin-engine 2>/dev/null | grep -q 'install ok installed'; then
    echo "SKIP: tovrin-engine is installed on this machine already; not touching it"
    exit 77
fi

work=$(mktemp -d)
installed=no
finish() {
    if [ "$installed" = yes ]; then
        dpkg -r tovrin-engine >/dev/null || echo "could not remove tovrin-engine" >&2
    fi
    rm -rf "$work"
}
trap finish EXIT

"$(dirname "$0")/make_deb.sh" "$build" "$work"
deb=$(ls "$work"/tovrin-engine_*.deb)
# A distribution takes a package lintian has nothing against: no error and no warning.
lintian --fail-on error,warning "$deb" ||
    { echo "FAIL: lintian reports errors or warnings on the package" >&2; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    { echo "FAIL: dpkg-shlibdeps did not fill in the dependencies" >&2; exit 1; }
# The control file reads as written: a CMake list leaking into a field shows as words joined by
# ";", which lintian does not see.
if dpkg-deb -I "$deb" control | grep -n ';'; then
    echo "FAIL: the package's control file holds a \";\" (a CMake list in its text?)" >&2
    exit 1
fi
dpkg-deb -f "$deb" Description | grep -qF '«Сохранить как веб-страницу…»' ||
    { echo "FAIL: the package's Description does not name the web page's menu item" >&2; exit 1; }
installed=yes
dpkg -i "$deb" >/dev/null
for path in /usr/bin/tovrin-engine /usr/bin/tovrin-engine-reader /usr/bin/nvreader \
    /usr/share/applications/org.tovrin.Engine.Reader.desktop; do
    dpkg -S "$path" >/dev/null || { echo "FAIL: the package does not hold $path" >&2; exit 1; }
done

TOVRIN_PREFIX=/usr "$launchers"

dpkg -r tovrin-engine >/dev/null
installed=no
if [ -e /usr/bin/tovrin-engine-reader ]; then
    echo "FAIL: removing the package left its launcher" >&2
    exit 1
fi
echo ".deb: installed, played and removed"
