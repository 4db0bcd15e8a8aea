#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes a stand-in for NodeSource's nodejs package, the usual way to a current Node.js on Debian:
# a package named nodejs, version 20, that ships node and its own npm and, as NodeSource's does,
# provides and conflicts with Debian's npm (not nodejs-legacy, which Debian's libnode conflicts
# with). Its node is Debian's (with Debian's libnode as its
# dependency) and its npm the registry's, pinned by checksum. CI installs it in a clean root before
# the test command, which must then use that npm and never ask for Debian's.
# Usage: .ci/nodesource_standin.sh OUT_DIR
set -euo pipefail
out="$(realpath -m "$1")"
npm_version=10.9.2
npm_integrity=sha512-iriPEPIkoMYUy3F6f3wwSZAU93E0Eg6cHwIR6jzzOXWSy+SD/rOODEs74cVONHKSx2obXtuUoyidVEhISrisgQ==

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# apt fetches as its own user, into a folder it can write.
chown _apt "$work" 2>/dev/null || chmod 755 "$work"
cd "$work"
# The newest nodejs of the package sources (this machine may run another one already).
debian_version="$(apt-cache madison nodejs | awk -F' *[|] *' 'NR == 1 { print $2 }')"
apt-get download -q "nodejs=$debian_version" >/dev/null
debian_deb="$(ls nodejs_*.deb)"
dpkg-deb -x "$debian_deb" debian

curl -fsSL -o npm.tgz "https://registry.npmjs.org/npm/-/npm-$npm_version.tgz"
expected="$(base64 -d <<<"${npm_integrity#sha512-}" | od -An -v -tx1 | tr -d ' \n')"
actual="$(sha512sum npm.tgz | cut -d' ' -f1)"
if [ "$expected" != "$actual" ]; then
    echo "nodesource_standin.sh: npm-$npm_version.tgz does not match its pinned checksum" >&2
    exit 1
fi

package="$work/package"
mkdir -p "$package/DEBIAN" "$package/usr/bin" "$package/usr/lib/node_modules/npm"
cp debian/usr/bin/node "$package/usr/bin/node"
tar -xzf npm.tgz -C "$package/usr/lib/node_modules/npm" --strip-components=1
ln -s ../lib/node_modules/npm/bin/npm-cli.js "$package/usr/bin/npm"
ln -s ../lib/node_modules/npm/bin/npx-cli.js "$package/usr/bin/npx"
cat >"$package/DEBIAN/control" <<CONTROL
Package: nodejs
Version: 20.0.0-1standin1
Architecture: $(dpkg --print-architecture)
Maintainer: Tovrin Engine developers <developers@tovrin.org>
Depends: $(dpkg-deb -f "$debian_deb" Depends)
Multi-Arch: allowed
Provides: nodejs-dev, nodejs-doc, npm
Conflicts: nodejs-dev, nodejs-doc, npm
Replaces: nodejs-dev, npm
Description: stand-in for NodeSource's Node.js 20 (node and its own npm)
CONTROL
mkdir -p "$out"
dpkg-deb --root-owner-group -Zgzip -b "$package" "$out/nodejs_20.0.0-1standin1.deb" >/dev/null
