#!/usr/bin/env bash
# Takes the console's screenshot for the README: starts the real program with the demo show on a
# virtual screen (Xvfb) under the Openbox window manager, lays the windows out with Arrange All
# Windows (F2) and captures the screen with ImageMagick's import. Run it again to refresh the picture.
#
#   scripts/screenshot.sh [output.png]     (default: docs/screenshot.png)
#
# Installs xvfb, openbox, imagemagick and xdotool when they are missing, and builds the program when
# build/lanternworks is not there. The user's own settings are not touched: the console runs on a
# settings folder of its own, with no output device, so that no device message covers the windows.
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"

# Runs on the virtual screen: the window manager, the console, F2, the capture.
take_screenshot() {
    local out="$1" window=""
    work="$(mktemp -d)"
    mkdir -p "$work/config/Lanternworks"
    printf '[Startup]\nDeviceType=None\nnumChannels=16\n' > "$work/config/Lanternworks/Lanternworks.conf"

    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    # The console loads default.shw from its working folder.
    (cd "$LW_ROOT/examples" && XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" exec "$LW_ROOT/build/lanternworks") >/dev/null 2>&1 &
    console=$!
    # The console writes its settings as it ends: let it finish before its folder goes.
    trap 'kill "$console" 2>/dev/null; wait "$console" 2>/dev/null; kill "$wm" 2>/dev/null; rm -rf "$work"' EXIT

    for _ in $(seq 1 50); do
        window="$(xdotool search --name '^Lanternworks .*faders' 2>/dev/null | head -n 1 || true)"
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "The faders window did not appear." >&2
        return 1
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    [ "${LW_SCREENSHOT_ARRANGE:-1}" = 1 ] && xdotool key F2 # Arrange All Windows
    sleep 2
    import -window root "$out"
    echo "Screenshot written to $out"
}

if [ "${1:-}" = "--inside" ]; then
    take_screenshot "$2"
    exit
fi

OUT="$(realpath -m "${1:-$LW_ROOT/docs/screenshot.png}")"
SIZE="${LW_SCREENSHOT_SIZE:-1600x900}"
source "$LW_ROOT/scripts/setup.sh"
LW_PACKAGES+=(openbox imagemagick xdotool)
lw_install_packages
[ -x "$LW_ROOT/build/lanternworks" ] || lw_build
mkdir -p "$(dirname "$OUT")"
exec xvfb-run -a -s "-screen 0 ${SIZE}x24" "$0" --inside "$OUT"
