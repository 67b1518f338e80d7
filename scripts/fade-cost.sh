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
# line carries the load average.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BIN:-$ROOT/build/lanternworks}"
BASE_BIN="${BASE_BIN:-}"
FADE_S="${FADE_S:-20}"
IDLE_S="${IDLE_S:-10}"
ROUNDS="${ROUNDS:-1}"
OSC_PORT="${OSC_PORT:-9123}"
FEEDBACK="${FEEDBACK:-}"
FEEDBACK_PORT="${FEEDBACK_PORT:-$((OSC_PORT + 1))}"
WEB_PORT="${WEB_PORT:-$((OSC_PORT + 2))}"
HZ="$(getconf CLK_TCK)"
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 0.5
    rm -rf "$WORK"
}
trap cleanup EXIT

# "<context switches of all threads> <cpu ticks>"
sample() {
    local pid=$1 switches=0 t
    for t in /proc/"$pid"/task/*/status; do
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$t" 2>/dev/null || echo 0)))
    done
    # Fields 14 and 15 of stat, counted after the command name in parentheses.
    local ticks
    ticks=$(sed 's/^.*) //' /proc/"$pid"/stat | awk '{print $12 + $13}')
    echo "$switches $ticks"
}

measure() {
    local pid=$1 secs=$2 label=$3 a b
    a=($(sample "$pid"))
    sleep "$secs"
    b=($(sample "$pid"))
    awk -v l="$label" -v s="$secs" -v c0="${a[0]}" -v c1="${b[0]}" -v t0="${a[1]}" -v t1="${b[1]}" -v hz="$HZ" \
        -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
        'BEGIN { printf "%-34s %7.1f wake-ups/s %6.2f %% CPU   (load %s)\n", l, (c1 - c0) / s, 100 * (t1 - t0) / hz / s, load }'
}

osc() { oscsend localhost "$OSC_PORT" "$@"; }

# Starts the console with `channels` channels, no device, OSC listening; prints its pid.
start_console() {
    local channels=$1 dir="$WORK/lw$channels"
    mkdir -p "$dir/config/Lanternworks" "$dir/run"
    # The demo show, so that no message box about a missing show stands open while measuring.
    cp "$ROOT/examples/default.shw" "$ROOT/examples/default.patch" "$dir/run/"
    cat >"$dir/config/Lanternworks/Lanternworks.conf" <<EOF
[Startup]
numChannels=$channels
DeviceType=none
OscEnabled=1
OscPort=$OSC_PORT
EOF
    if [[ -n "$FEEDBACK" ]]; then
        printf 'WebRemoteEnabled=1\nWebRemotePort=%s\n' "$WEB_PORT" >>"$dir/config/Lanternworks/Lanternworks.conf"
    fi
    (cd "$dir/run" && XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" QT_QPA_PLATFORM=offscreen \
        exec "$BIN" >"$dir/log" 2>&1) &
    echo $!
}

console_fade() {
    local channels=$1 bin=$2 name=$3 pid zeros="" fulls="" i
    pid=$(BIN="$bin" start_console "$channels")
    PIDS+=("$pid")
    sleep 4
    local label="OSC on"
    if [[ -n "$FEEDBACK" ]]; then
        # A client that takes every feedback message, subscribed on its own port.
        oscdump "$FEEDBACK_PORT" >/dev/null 2>&1 &
        PIDS+=("$!")
        osc /lanternworks/feedback ii 1 "$FEEDBACK_PORT"
        label="web remote, OSC feedback"
        sleep 1
    fi
    measure "$pid" "$IDLE_S" "$name idle ($channels ch, $label)"
    for ((i = 0; i < channels; i++)); do zeros+=" 0"; fulls+=" 100"; done
    osc /lanternworks/scene/a/1 $(printf 'i%.0s' $(seq "$channels")) $zeros
    osc /lanternworks/scene/b/1 $(printf 'i%.0s' $(seq "$channels")) $fulls
    osc /lanternworks/fadetime i "$FADE_S"
    sleep 1
    osc /lanternworks/go
    sleep 0.5
    measure "$pid" "$((FADE_S - 1))" "$name fade ($channels ch)"
    kill "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

for ((round = 1; round <= ROUNDS; round++)); do
    console_fade 512 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 512 "$BASE_BIN" "older build"
    console_fade 16 "$BIN" lanternworks
    [[ -n "$BASE_BIN" ]] && console_fade 16 "$BASE_BIN" "older build"
done
