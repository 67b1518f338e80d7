#!/usr/bin/env bash
# Takes the console's screenshot for the README: starts the real program with the demo show on a
# virtual screen (Xvfb) under the Openbox window manager, lays the windows out with Arrange All
# Windows (F2) and captures the screen with ImageMagick's import. Run it again to refresh the picture.
#
#   scripts/screenshot.sh [output.png]     (default: docs/screenshot.png)
#
# LW_SCREENSHOT_SIZE sets the screen (default 1600x900); LW_SCREENSHOT_FRAMES=1 also prints each
# window's frame after Arrange All Windows and fails if one is not wholly on the screen.
# LW_SCREENSHOT_SCHEME=Dark starts the console in its dark colours; LW_SCREENSHOT_PLAN=1 opens the
# stage plan (Shift+F5) over the arranged windows, with channels 1-4 at 80 % and 5 selected.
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
    printf '[Startup]\nDeviceType=None\nnumChannels=16\nColourScheme=%s\n' "${LW_SCREENSHOT_SCHEME:-Classic}" \
        > "$work/config/Lanternworks/Lanternworks.conf"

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
    if [ "${LW_SCREENSHOT_PLAN:-0}" = 1 ]; then show_plan; fi
    import -window root "$out"
    echo "Screenshot written to $out"
    if [ "${LW_SCREENSHOT_FRAMES:-0}" = 1 ]; then check_frames "$console"; fi
}

# Some light on stage from the command line, then the stage plan over the windows, a symbol selected.
show_plan() {
    xdotool key F7
    sleep 1
    xdotool type --delay 40 '1/4@80'
    xdotool key Return
    sleep 0.5
    xdotool key shift+F5
    sleep 1.5
    local plan
    plan="$(xdotool search --onlyvisible --name '^Stage Plan$' | head -n 1)"
    [ -n "$plan" ] || { echo "The stage plan did not appear." >&2; return 1; }
    xdotool windowactivate --sync "$plan" 2>/dev/null || true
    eval "$(xdotool getwindowgeometry --shell "$plan")"
    # Channel 5 of the one default row of sixteen, which the plan centres and fits to its width.
    xdotool mousemove --window "$plan" $((8 + (WIDTH - 16) * 2917 / 10000)) $(((HEIGHT + 24) / 2)) click 1
    sleep 1
}

# Prints every console window's whole frame (client area and the window manager's frame) and
# fails when one reaches beyond the screen.
check_frames() {
    local pid="$1" screen_w screen_h id name x y w h left right top bottom bad=0
    read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    for id in $(xdotool search --onlyvisible --pid "$pid"); do
        name="$(xdotool getwindowname "$id")"
        read -r x y w h < <(xwininfo -id "$id" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
                                                    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
        read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
        local fx=$((x - ${left:-0})) fy=$((y - ${top:-0}))
        local fw=$((w + ${left:-0} + ${right:-0})) fh=$((h + ${top:-0} + ${bottom:-0}))
        local verdict=inside
        if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt "$screen_w" ] || [ $((fy + fh)) -gt "$screen_h" ]; then
            verdict=OUTSIDE
            bad=1
        fi
        printf '%-32s frame %4d,%4d %4dx%-4d %s\n' "$name" "$fx" "$fy" "$fw" "$fh" "$verdict"
    done
    return "$bad"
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
