#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the .deb of a build with CPack into a folder; shows CPack's log when it fails. Used by
# test_deb.sh, and by CI for the package it installs on a second clean root.
# Usage: make_deb.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
