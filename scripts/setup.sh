#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages of the groups named (scripts/packages.sh; all of them when none is
# named), quietly and only what is missing, then configures and builds the kit in build/: with
# its suites and benchmarks when the test group is set up, or when build/ has them already.
# Usage: scripts/setup.sh [build] [run] [test] [browser] [fuzz] [packaging]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"

groups=("$@")
if ((${#groups[@]} == 0)); then
    groups=("${TOVRIN_PACKAGE_GROUPS[@]}")
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for group in "${groups[@]}"; do
    if [[ ! " ${TOVRIN_PACKAGE_GROUPS[*]} " =~ " $group " ]]; then
        echo "setup.sh: no package group \"$group\" (${TOVRIN_PACKAGE_GROUPS[*]})" >&2
        exit 2
    fi
    while read -r package; do
        if installed "$package"; then
            continue
        fi
        tool="$(tovrin_package_tool "$package")"
        if [ -n "$tool" ]; then
            echo "Using $tool for $package"
            continue
        fi
        missing+=("$package")
    done < <(tovrin_group_packages "$group")
done

# Says which packages apt cannot install and apt's own reason for each, then what to do.
explain_failed_install() {
    echo "setup.sh: apt-get could not install the packages the kit needs." >&2
    local package output
    for package in "$@"; do
        if ! output="$(apt-get install -s -q --no-install-recommends "$package" 2>&1)"; then
            echo "- $package:" >&2
            grep -E '^( |E:)' <<<"$output" | sed 's/^/    /' >&2
        fi
    done
    cat >&2 <<'EOF'
What to do: a package named above may conflict with one from another source (NodeSource's
nodejs ships npm itself; put its node and npm on the PATH and run this again, and they are used
as they are), or wait on a held or broken package ("apt-get -f install" and "apt-mark showhold"
tell). Install or mend it by hand, then run this command again.
EOF
}

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q >/dev/null
    if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q \
        --no-install-recommends "${missing[@]}" >/dev/null; then
        explain_failed_install "${missing[@]}"
        exit 1
    fi
fi

with_tests=no
if [[ " ${groups[*]} " =~ " test " ]]; then
    with_tests=yes
    # The user journeys run the kit under a Russian locale, as a Russian desktop has it.
    if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
        "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
    fi
fi

if [ "$with_tests" = yes ]; then
    cmake --preset dev -S "$root" >/dev/null
elif [ -f "$root/build/CMakeCache.txt" ]; then
    cmake "$root/build" >/dev/null
else
    cmake --preset kit -S "$root" >/dev/null
fi
cmake --build "$root/build"
