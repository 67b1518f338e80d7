#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds into build/ with two jobs.
# Sourced by run.sh and test.sh.
set -euo pipefail

LW_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libqt6serialport6
             libgl-dev libftdi1-dev libbenchmark-dev xvfb xauth poppler-utils)

lw_install_packages() {
    local missing=()
    for p in "${LW_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

lw_build() {
    cmake -S "$LW_ROOT" -B "$LW_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$LW_ROOT/build" -j2
}
