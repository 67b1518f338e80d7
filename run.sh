#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Lanternworks and starts the console.
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$LW_ROOT/scripts/setup.sh"
lw_install_packages
lw_build

# The console loads "default.shw" from its working folder: start in the demo show's folder.
cd "$LW_ROOT/examples"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Lanternworks under xvfb-run (a virtual screen)."
    exec xvfb-run -a "$LW_ROOT/build/lanternworks"
fi
exec "$LW_ROOT/build/lanternworks"
