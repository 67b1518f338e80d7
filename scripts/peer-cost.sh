#!/usr/bin/env bash
# What a 20 s fade of 512 channels costs in this console and in the free console QLC+ (Debian package
# qlcplus), side by side, from /proc (see lib/proc-cost.sh): wake-ups a second and CPU in percent of
# one core, at rest for 10 s and over the 19 s after the fade starts.
#
#   scripts/peer-cost.sh                 one round: ours, then QLC+
#   ROUNDS=3 scripts/peer-cost.sh        rounds interleave, so that the load of the machine falls on
#                                        both alike; every line carries the load average; medians last
#   BIN=/path/to/lanternworks scripts/peer-cost.sh
#   PEER_VIEWS=SimpleDesk scripts/peer-cost.sh    QLC+ only on the tab named (default: both, in turn)
#
# Both run on the offscreen platform (Qt's default offscreen screen, 800 x 600, for both), each with
# a private HOME/XDG folder under a temporary folder, and with no output device:
# - ours: 512 channels, no device, OSC listening; scene A all 0, scene B all full, fade time 20 s and
#   Go, over OSC.
# - QLC+: a workspace from peer/workspace.sh (a 512-channel generic dimmer pack on universe 1, scenes
#   all 0 and all 255, a single-shot chaser cutting to the first and fading to the second in 20 s),
#   opened in operate mode with the web interface on (its remote control, as OSC is ours) and no
#   output patched. The chaser is started through the web API (peer/qlc-ws.py), so that the program
#   rests before it exactly as ours does; channels 1 and 512 are read back from the same API before
#   and after the measured window, and a fade that did not run is reported. QLC+ runs twice a round:
#   on the Virtual Console tab (what operate mode opens on; nothing there follows the fade) and on the
#   Simple Desk tab (faders and level boxes of universe 1 follow the fade, as our monitor does).
# QLC+ is installed with apt-get when missing (it is not a build or test dependency).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CHANNELS="${CHANNELS:-512}"
OSC_PORT="${OSC_PORT:-9125}"
PEER_WEB_PORT="${PEER_WEB_PORT:-9124}"
PEER_VIEWS="${PEER_VIEWS:-VirtualConsole SimpleDesk}"
PEER_PACKAGES=(qlcplus)

source "$ROOT/scripts/lib/proc-cost.sh"
source "$ROOT/scripts/lib/lanternworks-run.sh"

if ! command -v qlcplus >/dev/null; then
    apt-get install -y "${PEER_PACKAGES[@]}" >/dev/null
fi

ours() {
    local pid
    pid=$(start_console "$CHANNELS")
    PIDS+=("$pid")
    sleep 4
    measure "$pid" "$IDLE_S" "lanternworks idle ($CHANNELS ch)"
    console_load_fade "$CHANNELS" "$FADE_S"
    sleep 1
    console_go
    sleep 0.5
    measure "$pid" "$((FADE_S - 1))" "lanternworks fade ($CHANNELS ch)"
    stop_and_wait "$pid"
}

qlc() { "$ROOT/scripts/peer/qlc-ws.py" "$PEER_WEB_PORT" "QLC+API|$1"; }

# "<channel 1> <channel 512>" of universe 1 as QLC+ outputs them.
peer_levels() {
    local first last
    first=$(qlc "getChannelsValues|1|1|1" | cut -d'|' -f4)
    last=$(qlc "getChannelsValues|1|$CHANNELS|1" | cut -d'|' -f4)
    echo "$first $last"
}

peer() {
    local view=$1 dir="$WORK/qlc" pid before after
    rm -rf "$dir"
    mkdir -p "$dir/home" "$dir/runtime"
    chmod 700 "$dir/runtime"
    require_free_port tcp "$PEER_WEB_PORT"
    VIEW="$view" "$ROOT/scripts/peer/workspace.sh" "$CHANNELS" "$((FADE_S * 1000))" >"$dir/fade.qxw"
    (HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" \
        XDG_CACHE_HOME="$dir/home/.cache" XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=offscreen \
        exec qlcplus --open "$dir/fade.qxw" --operate --web --web-port "$PEER_WEB_PORT" >"$dir/log" 2>&1) &
    pid=$!
    PIDS+=("$pid")
    sleep 4
    measure "$pid" "$IDLE_S" "qlcplus idle ($CHANNELS ch, $view)"
    before=$(peer_levels)
    sleep 1
    qlc "setFunctionStatus|2|1"
    sleep 0.5
    measure "$pid" "$((FADE_S - 1))" "qlcplus fade ($CHANNELS ch, $view)"
    after=$(peer_levels)
    # At 19.5 s of a 20 s fade from 0 to 255 both ends read about 249.
    if [[ "$before" != "0 0" || "${after% *}" -lt 200 || "${after#* }" -lt 200 ]]; then
        echo "qlcplus: the fade did not run as set (channels 1 and $CHANNELS: $before before, $after after)" >&2
        exit 1
    fi
    echo "  qlcplus channels 1 and $CHANNELS: $before before the fade, $after when the window closed"
    stop_and_wait "$pid"
}

echo "$(nproc) cores, offscreen platform, $CHANNELS channels, a $FADE_S s fade; ours: $BIN; peer: qlcplus $(dpkg-query -W -f "\${Version}" qlcplus)"
for ((round = 1; round <= ROUNDS; round++)); do
    ours
    for view in $PEER_VIEWS; do peer "$view"; done
done
cost_summary "$COST_LOG"
