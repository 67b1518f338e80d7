#!/usr/bin/env bash
# What the console costs at rest and during a long crossfade, from /proc: wake-ups a second (the
# context switches of all its threads; a thread that sleeps and wakes switches once) and CPU in
# percent of one core (utime + stime). The windows are shown on the offscreen platform.
#
#   scripts/fade-cost.sh                 idle, then a 20 s fade at 512 and at 16 channels
#   ROUNDS=3 FADE_S=20 scripts/fade-cost.sh
#   BASE_BIN=/path/to/older/lanternworks scripts/fade-cost.sh    the same runs of an older build, interleaved
#   FEEDBACK=1 scripts/fade-cost.sh      with the readers of the state in place: the web remote
#                                        listening and an OSC client subscribed to feedback
# Runs of the two builds interleave, so that the load of the machine falls on both alike; every
# line carries the load average; with more than one round, the medians follow.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BASE_BIN="${BASE_BIN:-}"
OSC_PORT="${OSC_PORT:-9123}"
FEEDBACK="${FEEDBACK:-}"
FEEDBACK_PORT="${FEEDBACK_PORT:-$((OSC_PORT + 1))}"
WEB_PORT="${WEB_PORT:-$((OSC_PORT + 2))}"

source "$ROOT/scripts/lib/proc-cost.sh"
source "$ROOT/scripts/lib/lanternworks-run.sh"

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
        label="web remote, OSC feedback"
        sleep 1
    fi
    measure "$pid" "$IDLE_S" "$name idle ($channels ch, $label)"
    console_load_fade "$channels" "$FADE_S"
    sleep 1
    console_go
    sleep 0.5
    measure "$pid" "$((FADE_S - 1))" "$name fade ($channels ch)"
    stop_and_wait "$pid"
    if [[ -n "$reader" ]]; then stop_and_wait "$reader"; fi
}

for ((round = 1; round <= ROUNDS; round++)); do
    console_fade 512 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 512 "$BASE_BIN" "older build"
    console_fade 16 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 16 "$BASE_BIN" "older build"
done
if ((ROUNDS > 1)); then cost_summary "$COST_LOG"; fi
