# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages the kit needs, by purpose; sourced by the scripts. setup.sh installs the
# groups it is asked for: the demo only build and run, the test command every group.
# A package that stands for a tool another source can bring (NodeSource's Node.js, Google's
# Chrome) is in TOVRIN_PACKAGE_TOOLS: it is installed only when no such tool is on the PATH.

# Compiling the kit and linking its libraries.
TOVRIN_PACKAGES_BUILD=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # the reader's window hints to an X11 window manager
    libxcb1-dev
    # the reader's music
    libpulse-dev libsndfile1-dev
    # the web page's music, converted to a rate MP3 carries
    libsamplerate0-dev
    # the web page packed for a learning platform (SCORM 1.2)
    libzip-dev
    # the reader's pictures; libwmf's development files name expat's without depending on them
    libjpeg-dev qt6-svg-dev libemf2svg-dev libwmf-dev libexpat1-dev libfontconfig-dev
    # the picture helper's system call filter
    libseccomp-dev
    # the editor's spelling
    libhunspell-dev
)

# What the built programs read while they run (the .deb depends on the same).
TOVRIN_PACKAGES_RUN=(
    # libwmf measures a metafile's text in the URW fonts; the windows are drawn in these fonts
    fonts-urw-base35 fonts-dejavu-core fonts-liberation
    # Qt's own texts in Russian
    qt6-translations-l10n
    # the pictures the editor takes in: Qt's WebP reader (PNG and GIF are Qt's own)
    qt6-image-formats-plugins
    # the Russian and English dictionaries the editor checks words in
    hunspell-ru hunspell-en-us
)

# The suites and benchmarks.
TOVRIN_PACKAGES_TEST=(
    libbenchmark-dev
    # the layout check of the C++ files (scripts/check_format.sh)
    clang-format
    # driving the whole reader in the music benchmark; a clipboard owner for the editor's paste
    xdotool bc xclip
    # the programs on a private X server, and a real window manager there
    xvfb openbox
    # a Russian locale for the user journeys
    locales
    # reading both programs as a screen reader does: a private session bus and the
    # accessibility bus, read through AT-SPI from Python
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    # remaking the built-in pictures and the desktop icons (assets/make_assets.sh), and the
    # end-to-end tests' screenshots
    imagemagick librsvg2-bin
    # a real sound server for the music tests
    pulseaudio pulseaudio-utils
)

# Playing the web page in a real browser, driven over the DevTools protocol, and the tools from
# the npm registry the page is checked with (scripts/browser_tools.sh).
TOVRIN_PACKAGES_BROWSER=(chromium nodejs npm)

# The bounded fuzzing runs (scripts/fuzz.sh): clang and libFuzzer's runtime.
TOVRIN_PACKAGES_FUZZ=(clang libclang-rt-14-dev)

# Checking the installed desktop entries, metainfo, MIME type and manual pages, opening a project
# file as a file manager does, and making and checking the .deb.
TOVRIN_PACKAGES_PACKAGING=(
    desktop-file-utils appstream shared-mime-info man-db libglib2.0-bin dpkg-dev file lintian
)

TOVRIN_PACKAGE_GROUPS=(build run test browser fuzz packaging)

# The packages of a group, one a line.
tovrin_group_packages() {
    local -n packages="TOVRIN_PACKAGES_${1^^}"
    printf '%s\n' "${packages[@]}"
}

# A package is satisfied when this prints something: the path of the tool that stands for it.
# It always succeeds, so that a caller under "set -e" can take what it prints.
# Node.js counts from version 18 (the browser tools' least), and only with its npm beside it.
tovrin_package_tool() {
    case "$1" in
        chromium)
            if [ -n "${CHROME_PATH:-}" ] && [ -x "$CHROME_PATH" ]; then
                echo "$CHROME_PATH"
            else
                local browser
                for browser in chromium google-chrome google-chrome-stable; do
                    if command -v "$browser"; then
                        break
                    fi
                done
            fi
            ;;
        nodejs | npm)
            local node
            node="$(command -v node)" || return 0
            command -v npm >/dev/null || return 0
            local major
            major="$("$node" -p 'process.versions.node.split(".")[0]' 2>/dev/null)" || return 0
            if [[ "$major" =~ ^[0-9]+$ ]] && ((major >= 18)); then
                echo "$node"
            fi
            ;;
    esac
    return 0
}
