#!/bin/sh
# Makes the .deb of a build and puts it, with the launchers' test that plays it, into a folder:
# what CI installs on a second clean root (test_clean_install.sh).
# Usage: keep_package.sh BUILD_DIR OUT_DIR
set -eu
build=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}
mkdir -p "$out"
cp "$work"/tovrin-engine_*.deb "$build/tests/desktop/test_launchers" "$out/"
