# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages the kit needs to build, run, test and benchmark; sourced by the scripts.
TOVRIN_PACKAGES=(
    # build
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
    # the reader's pictures; libwmf's development files name expat's without depending on them;
    # libwmf measures a metafile's text in the URW fonts, or in those fontconfig finds instead
    libjpeg-dev qt6-svg-dev libemf2svg-dev libwmf-dev libexpat1-dev fonts-urw-base35
    libfontconfig-dev
    # the pictures the editor takes in and makes JPEGs of: Qt's WebP reader (PNG and GIF are
    # Qt's own)
    qt6-image-formats-plugins
    # the picture helper's system call filter
    libseccomp-dev
    # the editor's spelling, and the Russian and English dictionaries it checks words in
    libhunspell-dev hunspell-ru hunspell-en-us
    # fonts the windows are drawn in, and Qt's own texts in Russian
    fonts-dejavu-core fonts-liberation qt6-translations-l10n
    # tests and benchmarks
    libbenchmark-dev
    # driving the whole reader in the music benchmark; a clipboard owner for the editor's paste
    xdotool bc xclip
    # the reader program's test on a private X server, and a real window manager there
    xvfb openbox
    # a Russian locale for the user journeys
    locales
    # reading both programs as a screen reader does: a private session bus and the
    # accessibility bus, read through AT-SPI from Python
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    # remaking the built-in pictures and the desktop icons (assets/make_assets.sh), and the
    # end-to-end tests' screenshots
    imagemagick librsvg2-bin
    # checking the installed desktop entries, metainfo, MIME type and manual pages, opening a
    # project file as a file manager does, and making and checking the .deb
    desktop-file-utils appstream shared-mime-info man-db libglib2.0-bin dpkg-dev file lintian
    # a real sound server for the music tests
    pulseaudio pulseaudio-utils
    # playing the web page of a quiz in a real browser, driven over the DevTools protocol
    chromium
    # the tools the web page's suites check it with, from the npm registry
    # (scripts/browser_tools.sh): npm installs them, Node.js runs the HTML checker
    nodejs npm
    # the bounded fuzzing runs (scripts/fuzz.sh): clang and libFuzzer's runtime
    clang libclang-rt-14-dev
)
