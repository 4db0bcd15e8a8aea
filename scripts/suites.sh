#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the CTest suites of the build folder it is started in, with the given CTest arguments. On
# CI (CI set), where the project's scripts install everything and the clean root allows user
# namespaces, a test that skips (a QtTest QSKIP, or a suite's skip code) fails the run: a skip
# there means that a package, a namespace or a right is missing.
set -euo pipefail
console="$(mktemp)"
trap 'rm -f "$console"' EXIT
ctest "$@" 2>&1 | tee "$console"
if [ -n "${CI:-}" ]; then
    skipped="$(grep -E '\*\*\*(Skipped|Not Run)' "$console" || true)
$(grep -E '^SKIP +:' Testing/Temporary/LastTest.log || true)"
    if [ -n "${skipped//[[:space:]]/}" ]; then
        echo "Skipped on CI, where every suite must run:" >&2
        echo "$skipped" >&2
        exit 1
    fi
fi
