#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the tools the web page's suites drive the page with (an accessibility checker, an HTML
# checker, a SCORM 1.2 runtime) from the npm registry with npm, at the versions and with the
# checksums that tests/web/browser_tools/package-lock.json pins, into build/browser-tools. No
# package's install script runs. Does nothing when the installed tools match the lock file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tools="$root/tests/web/browser_tools"
into="${1:-$root/build/browser-tools}"

mkdir -p "$into"
if cmp -s "$tools/package-lock.json" "$into/node_modules/.package-lock.json.installed"; then
    exit 0
fi
# Node.js trusts the system's certificates too, as every other client here does.
if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
fi
cp "$tools/package.json" "$tools/package-lock.json" "$into/"
(cd "$into" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
cp "$tools/package-lock.json" "$into/node_modules/.package-lock.json.installed"
