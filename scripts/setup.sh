# Sourced by run.sh and test.sh: installs what a fresh Debian 12 machine lacks.
ORV_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
    libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libpng-dev libjpeg-dev libopenjp2-7-dev zlib1g-dev libexpat1-dev
    libogg-dev libvorbis-dev libsquish-dev
    unicode-data
    libcairo2-dev libfreetype-dev fonts-dejavu-core
    xvfb xauth
    # The X server's fonts: with them SDL draws the program's message boxes, as on a desktop,
    # and the program tests meet those boxes (scripts/test-environments.sh runs them without).
    # x11-utils: xlsfonts, with which that script checks the fonts are there or not.
    xfonts-base x11-utils
    python3
    clang-14 libclang-rt-14-dev lld
)

orv_install_packages() {
    local missing=()
    local p installed
    # One query for every package (one each took over a minute on a loaded machine).
    installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${ORV_PACKAGES[@]}" 2>/dev/null |
        awk '/ install ok installed$/ { print $1 }' | tr '\n' ' ') "
    for p in "${ORV_PACKAGES[@]}"; do
        if [[ $installed != *" $p "* ]]; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "== Installing the packages this machine lacks (apt-get, a few minutes): ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ORV_JOBS caps the build's parallel jobs (a shared machine, or little memory per core).
orv_jobs() {
    if [ -n "${ORV_JOBS:-}" ]; then
        echo "$ORV_JOBS"
    else
        nproc 2>/dev/null || echo 2
    fi
}
