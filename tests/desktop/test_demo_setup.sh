#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CI on a fresh minimal Debian 12 root with no desktop: the demo command installs only the
# packages of the build and run groups (scripts/packages.sh), builds the kit, and then says that
# it needs a desktop. Lists what it installed and how much that is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/packages.sh"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
packages() { dpkg-query -W -f='${Package}\n' | sort; }

before="$(packages)"
# What the build and run groups bring with their dependencies, as apt would install them now.
apt-get update -q >/dev/null
mapfile -t wanted < <(tovrin_group_packages build; tovrin_group_packages run)
brought="$(apt-get install -s -q --no-install-recommends "${wanted[@]}" |
    awk '$1 == "Inst" { print $2 }' | sort)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if "$root/scripts/demo.sh" >"$log" 2>&1; then
    fail "demo.sh succeeded with no desktop to show the reader on"
fi
grep -q 'there is no desktop' "$log" || { cat "$log" >&2; fail "demo.sh did not say it needs a desktop"; }
for program in reader/nvreader editor/nveditor web/nvexport modules/tovrin-picture-helper; do
    [ -x "$root/build/$program" ] || fail "demo.sh did not build $program"
done

added="$(comm -13 <(echo "$before") <(packages))"
kibibytes=$(($(xargs dpkg-query -W -f='${Installed-Size}\n' <<<"$added" | paste -sd+)))
echo "demo.sh installed $(wc -l <<<"$added") packages, $((kibibytes / 1024)) MiB installed:"
fmt -w 100 <<<"$added" | sed 's/^/    /'
beyond="$(comm -23 <(echo "$added") <(echo "$brought"))"
if [ -n "$beyond" ]; then
    fail "demo.sh installed more than the build and run groups bring: $(echo $beyond)"
fi
for group in test browser fuzz packaging; do
    while read -r package; do
        if grep -qx "$package" <<<"$added"; then
            echo "($package, of the $group group, comes as a dependency of the build group)"
        fi
    done < <(tovrin_group_packages "$group")
done
echo "demo.sh: built, said it needs a desktop, and installed only what the build and run groups bring"
