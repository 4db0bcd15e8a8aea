# The Debian packages the kit needs to build, run, test and benchmark; sourced by the scripts.
TOVRIN_PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # fonts the windows are drawn in
    fonts-dejavu-core fonts-liberation
    # tests and benchmarks
    libbenchmark-dev
)
