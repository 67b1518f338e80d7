#!/usr/bin/env bash
# What the console costs at rest and during a long crossfade, from /proc: wake-ups a second (the
# context switches of all its threads; a thread that sleeps and wakes switches once) and CPU in
# percent of one core (utime + stime). The windows are shown on the offscreen platform.
#
#   scripts/fade-cost.sh                 idle, then a 20 s fade at 512 and at 16 channels
#   ROUNDS=3 FADE_S=20 scripts/fade-cost.sh
#   BASE_BIN=/path/to/older/lanternworks scripts/fade-cost.sh    the same runs of an older build, interleaved
#   FEEDBACK=1 scripts/fade-cost.sh      with the readers of the state in place: an OSC client
#                                        subscribed to feedback and WEB_DEVICES (4) paired web
#                                        remote devices connected
# Runs of the two builds interleave, so that the load of the machine falls on both alike; every
# line carries the load average; with more than one round, the medians follow.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BASE_BIN="${BASE_BIN:-}"
OSC_PORT="${OSC_PORT:-9123}"
FEEDBACK="${FEEDBACK:-}"
FEEDBACK_PORT="${FEEDBACK_PORT:-$((OSC_PORT + 1))}"
WEB_PORT="${WEB_PORT:-$((OSC_PORT + 2))}"
WEB_DEVICES="${WEB_DEVICES:-4}"

source "$ROOT/scripts/lib/proc-cost.sh"
source "$ROOT/scripts/lib/lanternworks-run.sh"

# FEEDBACK: the console knows WEB_DEVICES paired devices (their tokens' hashes in its settings, as
# pairing leaves them) and allows other devices, so that each device is one of its own.
TOKENS=()
if [[ -n "$FEEDBACK" ]]; then
    entries=""
    for ((d = 1; d <= WEB_DEVICES; d++)); do
        TOKENS+=("fade-cost-device-$d-$RANDOM$RANDOM")
        hash=$(printf '%s' "${TOKENS[-1]}" | sha256sum | cut -d' ' -f1)
        entries+="${entries:+;}$hash,cost device $d,2026-01-01 00:00"
    done
    EXTRA_CONF="WebRemoteAllowNetwork=1
WebRemoteTokens=\"$entries\""
fi

# Connects the paired devices to the console's web remote; their pids go to PIDS and DEVICES.
connect_devices() {
    local d
    DEVICES=()
    for ((d = 0; d < ${#TOKENS[@]}; d++)); do
        python3 "$ROOT/scripts/lib/web-remote-device.py" "$WEB_PORT" "${TOKENS[d]}" >"$WORK/device$d" 2>&1 &
        DEVICES+=($!)
        PIDS+=($!)
    done
    local welcomed=0 tries
    for ((tries = 0; tries < 100 && welcomed < ${#TOKENS[@]}; tries++)); do
        sleep 0.1
        welcomed=$(cat "$WORK"/device* 2>/dev/null | grep -c '^welcome$' || true)
    done
    if ((welcomed != ${#TOKENS[@]})); then
        echo "only $welcomed of ${#TOKENS[@]} web remote devices were welcomed:" >&2
        cat "$WORK"/device* >&2
        return 1
    fi
}

console_fade() {
    local channels=$1 bin=$2 name=$3 pid
    pid=$(BIN="$bin" start_console "$channels")
    PIDS+=("$pid")
    sleep 4
    local label="OSC on" reader=""
    if [[ -n "$FEEDBACK" ]]; then
        # A client that takes every feedback message, subscribed on its own port.
        require_free_port udp "$FEEDBACK_PORT"
        oscdump "$FEEDBACK_PORT" >/dev/null 2>&1 &
        reader=$!
        PIDS+=("$reader")
        osc /lanternworks/feedback ii 1 "$FEEDBACK_PORT"
        connect_devices
        label="${#TOKENS[@]} web remote devices, OSC feedback"
        sleep 1
    fi
    measure "$pid" "$IDLE_S" "$name idle ($channels ch, $label)"
    console_load_fade "$channels" "$FADE_S"
    sleep 1
    console_go
    sleep 0.5
    measure "$pid" "$((FADE_S - 1))" "$name fade ($channels ch)"
    if [[ -n "$reader" ]]; then
        for device in "${DEVICES[@]}"; do
            if ! kill -0 "$device" 2>/dev/null; then echo "a web remote device lost its connection" >&2; fi
        done
    fi
    stop_and_wait "$pid"
    if [[ -n "$reader" ]]; then
        stop_and_wait "$reader"
        for device in "${DEVICES[@]}"; do stop_and_wait "$device"; done
    fi
}

for ((round = 1; round <= ROUNDS; round++)); do
    console_fade 512 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 512 "$BASE_BIN" "older build"
    console_fade 16 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 16 "$BASE_BIN" "older build"
done
if ((ROUNDS > 1)); then cost_summary "$COST_LOG"; fi
