#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds into build/ with two jobs.
# Sourced by run.sh and test.sh.
set -euo pipefail

LW_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libqt6serialport6
             libgl-dev libftdi1-dev libbenchmark-dev xvfb xauth poppler-utils
             tshark ola libola-dev
             librtmidi-dev liblo-dev liblo-tools # show control by MIDI and OSC; oscsend in tests
             qt6-websockets-dev libqrencode-dev chromium # the web remote; its page tests
             clang libclang-rt-14-dev llvm-14 # the sanitizer build and the fuzz targets
             desktop-file-utils appstream lintian libxml2-utils file man-db # checks of the Debian package
             cups printer-driver-cups-pdf # a real print queue in the tests
             qt6-svg-dev) # the stage plan's venue pictures drawn from SVG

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
    # Wireshark asks whether non-root users may capture; the tests only read files: no.
    echo "wireshark-common wireshark-common/install-setuid boolean false" | $sudo debconf-set-selections
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

lw_build() {
    cmake -S "$LW_ROOT" -B "$LW_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$LW_ROOT/build" -j2
}

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
# beside the normal build (which it leaves alone); no benchmarks.
lw_build_sanitized() {
    cmake -S "$LW_ROOT" -B "$LW_ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_SANITIZE=address,undefined \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
    cmake --build "$LW_ROOT/build-asan" -j2
}

# Any sanitizer report (leaks included) ends the program with a failure.
lw_sanitizer_environment() {
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
    local symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
    [ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
    return 0
}
