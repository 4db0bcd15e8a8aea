#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command (by default the test command, scripts/test.sh) on a clean Debian 12: a fresh copy
# of a minimal root made by debootstrap, holding a clean clone of this checkout's HEAD at
# /ci/main and, when there is one, a read-only copy of ../shared at /ci/shared. Nothing installed
# on this machine reaches it, so a package that scripts/packages.sh forgets fails here.
#
# The command runs as root of a private mount namespace entered with pivot_root (under a plain
# chroot the kernel refuses user namespaces, and the save fault suite needs them). /proc, /sys and
# /dev are the host's, and so is the network (for the package archive).
#
# Usage, as root, from anywhere in the checkout:
#   scripts/clean_debian.sh [--in DIR] [--out DIR] [command...]
#     --in DIR   copies DIR's files into the root as /ci/in before the command
#     --out DIR  copies what the command left in the root's /ci/out to DIR after it succeeds
# Environment:
#   TOVRIN_CLEAN_ROOT_CACHE  where the pristine root is kept (default /var/tmp/tovrin-clean-debian)
#   TOVRIN_CLEAN_ROOT_KEEP=1 keep the used root afterwards (its path is printed)
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "clean_debian.sh: needs root (debootstrap, mount namespaces)" >&2
    exit 2
fi
checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
into="" out_of=""
while [ $# -gt 0 ]; do
    case "$1" in
        --in) into="$(realpath "$2")"; shift 2 ;;
        --out) out_of="$(realpath -m "$2")"; shift 2 ;;
        *) break ;;
    esac
done
cache="${TOVRIN_CLEAN_ROOT_CACHE:-/var/tmp/tovrin-clean-debian}"
base="$cache/base"
mkdir -p "$cache"

# The pristine root is made once per machine and only ever copied.
if [ ! -x "$base/usr/bin/apt-get" ]; then
    if ! command -v debootstrap >/dev/null; then
        apt-get update -q >/dev/null
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            debootstrap >/dev/null
    fi
    mirror="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
        head -n1)"
    rm -rf "$base.tmp"
    echo "clean_debian.sh: making the pristine root in $base"
    if ! debootstrap --variant=minbase --include=git,ca-certificates bookworm "$base.tmp" \
        ${mirror:+"$mirror"} >"$cache/debootstrap.log" 2>&1; then
        tail -n 20 "$cache/debootstrap.log" >&2
        exit 1
    fi
    # The same package sources as this machine.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        cp /etc/apt/sources.list.d/debian.sources "$base.tmp/etc/apt/sources.list.d/"
        rm -f "$base.tmp/etc/apt/sources.list"
    fi
    mv "$base.tmp" "$base"
fi

work="$(mktemp -d "$cache/run.XXXXXX")"
finish() {
    if [ "${TOVRIN_CLEAN_ROOT_KEEP:-0}" = 1 ]; then
        echo "clean_debian.sh: the root is kept at $work/root"
    else
        rm -rf "$work"
    fi
}
trap finish EXIT
cp -a "$base" "$work/root"
cp /etc/resolv.conf "$work/root/etc/resolv.conf" 2>/dev/null || true
# The same trust as this machine, for the package registries it reaches over TLS (npm's): the
# certificates it adds to the system's, kept where a later update of the bundle keeps them too.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$work/root/usr/local/share/ca-certificates/"
    cp /etc/ssl/certs/ca-certificates.crt "$work/root/etc/ssl/certs/ca-certificates.crt"
fi
mkdir -p "$work/root/ci/out"
if [ -n "$into" ]; then
    cp -r "$into" "$work/root/ci/in"
fi
git clone -q "$checkout" "$work/root/ci/main"
if [ -d "$checkout/../shared" ]; then
    cp -r "$checkout/../shared" "$work/root/ci/shared"
    chmod -R a-w "$work/root/ci/shared"
fi
if [ $# -eq 0 ]; then
    set -- scripts/test.sh
fi
command="$(printf '%q ' "$@")"

echo "clean_debian.sh: running '$command' on a clean Debian 12 ($(git -C "$checkout" rev-parse --short HEAD))"
started=$SECONDS
unshare --mount --propagation private --fork bash -c '
    set -e
    root=$1
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mkdir -p "$root/.old"
    cd "$root"
    pivot_root . .old
    umount -l /.old
    rmdir /.old
    cd /ci/main
    exec /usr/bin/env -i CI=true HOME=/root LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$2"
' _ "$work/root" "$command" && code=0 || code=$?
echo "clean_debian.sh: '$command' exited $code after $((SECONDS - started)) s"
if [ "$code" -eq 0 ] && [ -n "$out_of" ]; then
    mkdir -p "$out_of"
    cp -r "$work/root/ci/out/." "$out_of/"
fi
exit "$code"
