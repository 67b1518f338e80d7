#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Lanternworks and runs every test headless.
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$LW_ROOT/scripts/setup.sh"
lw_install_packages
lw_build

export QT_QPA_PLATFORM=offscreen
cd "$LW_ROOT/build"
ctest --output-on-failure -j2 "$@"
