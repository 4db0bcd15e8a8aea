#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Deep fuzzing of the metafile decoders; not run by CI. Debian's libwmf, libemf2svg and libuemf
# carry no coverage, so the ordinary fuzz targets (scripts/fuzz.sh) cannot explore them. This
# builds each from Debian's source package with libFuzzer's coverage and AddressSanitizer into
# build-deep-fuzz/prefix, links the metafile targets against those builds, and runs each target
# in libFuzzer's fork mode, which goes on past a crash, for the given time.
# Usage: scripts/deep_fuzz.sh [seconds per target, default 3600] [emf] [wmf]
# Every input kept in build-deep-fuzz/artifacts/<target>/ is a finding: reduce it, then add it to
# fuzz/regressions/picture_<type>/, which CI replays through the real picture helper.
# Needs root to add a deb-src source (when none is set) and the packages' build dependencies.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$root/build-deep-fuzz"
prefix="$work/prefix"
seconds="${1:-3600}"
shift || true
targets=("$@")
if [[ $# -eq 0 ]]; then
    targets=(emf wmf)
fi
mkdir -p "$work/src" "$prefix"

if ! apt-get source --print-uris libemf2svg >/dev/null 2>&1; then
    cat >/etc/apt/sources.list.d/tovrin-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
fi

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,fuzzer-no-link"
export CC=clang CXX=clang++ CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="-fsanitize=address"

# fetch PACKAGE: unpacks Debian's source of PACKAGE under src/; false when the archive lacks it.
fetch() {
    local folder
    folder="$(find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -1)"
    if [[ -z "$folder" ]]; then
        (cd "$work/src" && apt-get source -qq "$1" >/dev/null 2>&1) || return 1
        folder="$(find "$work/src" -maxdepth 1 -type d -name "$1-*" | head -1)"
    fi
    [[ -n "$folder" ]] && echo "$folder"
}

# A CMake project from its source folder, installed into the prefix.
build_cmake() {
    cmake -S "$1" -B "$1/build-deep" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "${@:2}" >/dev/null
    cmake --build "$1/build-deep" -j2 >/dev/null
    cmake --install "$1/build-deep" >/dev/null
}

built=()
if [[ " ${targets[*]} " == *" emf "* ]]; then
    apt-get build-dep -y -qq libemf2svg >/dev/null
    uemf="$(fetch libuemf)" && emf2svg="$(fetch libemf2svg)" || {
        echo "libuemf or libemf2svg: no source package in the archive" >&2
        exit 1
    }
    [[ -f "$prefix/lib/libuemf.so" ]] || build_cmake "$uemf"
    # Its own link directories name /usr/lib first: the instrumented libuemf is named outright.
    [[ -f "$prefix/lib/libemf2svg.so" ]] || build_cmake "$emf2svg" \
        -DCMAKE_SHARED_LINKER_FLAGS="-L$prefix/lib -Wl,-rpath,$prefix/lib"
    built+=(emf)
fi
if [[ " ${targets[*]} " == *" wmf "* ]]; then
    if wmf="$(fetch libwmf)"; then
        apt-get build-dep -y -qq libwmf >/dev/null
        if [[ ! -f "$prefix/lib/libwmf.so" ]]; then
            (cd "$wmf" && autoreconf -fi >/dev/null 2>&1 &&
                ./configure -q --prefix="$prefix" --disable-static --without-x >/dev/null &&
                make -s -j2 >/dev/null && make -s install >/dev/null)
        fi
        built+=(wmf)
    else
        echo "libwmf: no source package in the archive; its target is left out" >&2
    fi
fi
[[ ${#built[@]} -gt 0 ]] || exit 1

# The metafile targets over the instrumented libraries.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig:$prefix/lib/$(gcc -print-multiarch)/pkgconfig"
unset CFLAGS CXXFLAGS LDFLAGS
emf=()
if [[ -f "$prefix/lib/libemf2svg.so" ]]; then
    emf=(-DEMF2SVG_INCLUDE_DIR="$prefix/include" -DEMF2SVG_LIBRARY="$prefix/lib/libemf2svg.so")
fi
cmake -S "$root" -B "$work/build" -G Ninja -DTOVRIN_FUZZ=ON -DTOVRIN_BUILD_TESTS=OFF \
    -DTOVRIN_BUILD_BENCHMARKS=OFF "${emf[@]}" >/dev/null
cmake --build "$work/build" -j2 --target "${built[@]/#/fuzz_picture_}"

export QT_QPA_PLATFORM=offscreen
export LD_LIBRARY_PATH="$prefix/lib:$prefix/lib/$(gcc -print-multiarch)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt"
for type in "${built[@]}"; do
    target="picture_$type"
    corpus="$work/corpus/$target"
    artifacts="$work/artifacts/$target"
    log="$work/$target.log"
    mkdir -p "$corpus" "$artifacts"
    folders=("$corpus" "$root/fuzz/corpus/$target")
    [[ -d "$root/fuzz/regressions/$target" ]] && folders+=("$root/fuzz/regressions/$target")
    echo "fuzz_$target over instrumented libraries: $seconds s"
    "$work/build/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -malloc_limit_mb=2560 \
        -artifact_prefix="$artifacts/" "${folders[@]}" >"$log" 2>&1 || true
    # The last progress line: executions, edges (cov) and features (ft).
    grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true
    echo "findings kept: $(find "$artifacts" -type f | wc -l) in $artifacts"
    grep -E '^SUMMARY: ' "$log" | sort | uniq -c | sort -rn | head -10 || true
done
