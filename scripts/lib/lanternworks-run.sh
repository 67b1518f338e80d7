# shellcheck shell=bash
# Starting our console for the cost scripts and fading it over OSC. Sourced; expects ROOT (the
# repository) and OSC_PORT. Gives BIN, FADE_S, IDLE_S and ROUNDS their defaults, unless set. Sets WORK,
# a temporary folder, and COST_LOG in it; the programs whose pids are in PIDS are stopped and WORK
# removed when the script ends.

BIN="${BIN:-$ROOT/build/lanternworks}"
FADE_S="${FADE_S:-20}"
IDLE_S="${IDLE_S:-10}"
ROUNDS="${ROUNDS:-1}"
WORK="$(mktemp -d)"
COST_LOG="$WORK/costs"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    sleep 0.5
    rm -rf "$WORK"
}
trap cleanup EXIT

# Fails when another program (a neighbour's console, say) already listens on the port: the messages
# meant for the measured program would reach that one instead.
require_free_port() {
    local proto=$1 port=$2
    if [[ -n "$(ss -Hln --"$proto" "sport = :$port")" ]]; then
        echo "$proto port $port is taken; choose another (OSC_PORT, PEER_WEB_PORT)" >&2
        return 1
    fi
}

# Starts the console with `channels` channels, no device, OSC listening; prints its pid.
start_console() {
    local channels=$1
    require_free_port udp "$OSC_PORT"
    local dir="$WORK/lw$channels"
    mkdir -p "$dir/config/Lanternworks" "$dir/run"
    # The demo show, so that no message box about a missing show stands open while measuring.
    cp "$ROOT/examples/default.shw" "$ROOT/examples/default.patch" "$dir/run/"
    cat >"$dir/config/Lanternworks/Lanternworks.conf" <<CONF
[Startup]
numChannels=$channels
DeviceType=none
OscEnabled=1
OscPort=$OSC_PORT
CONF
    # FEEDBACK: the web remote listens on WEB_PORT as well.
    if [[ -n "${FEEDBACK:-}" ]]; then
        printf 'WebRemoteEnabled=1\nWebRemotePort=%s\n' "$WEB_PORT" >>"$dir/config/Lanternworks/Lanternworks.conf"
    fi
    # EXTRA_CONF: further lines of the [Startup] group (a script's own settings).
    if [[ -n "${EXTRA_CONF:-}" ]]; then
        printf '%s\n' "$EXTRA_CONF" >>"$dir/config/Lanternworks/Lanternworks.conf"
    fi
    # PREPARE_RUN: a function of the script's own that adds files to the run folder (a plan's picture).
    if [[ -n "${PREPARE_RUN:-}" ]]; then "$PREPARE_RUN" "$dir/run"; fi
    # LW_QPA: another platform than offscreen (xcb on a virtual screen, where drawing costs what it does).
    (cd "$dir/run" && XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" QT_QPA_PLATFORM="${LW_QPA:-offscreen}" \
        exec "$BIN" >"$dir/log" 2>&1) &
    echo $!
}

osc() { oscsend localhost "$OSC_PORT" "$@"; }

# Scene A all 0, scene B all full, the crossfade time `fade_s`; the fade itself waits for `console_go`.
# The levels go 128 channels a message: liblo's oscsend sends nothing at all for a message of a few
# hundred arguments (it still exits 0), so a whole 512-channel scene in one message never arrived.
console_load_fade() {
    local channels=$1 fade_s=$2 first count zeros fulls i
    for ((first = 1; first <= channels; first += 128)); do
        count=$((channels - first + 1 < 128 ? channels - first + 1 : 128))
        zeros="" fulls=""
        for ((i = 0; i < count; i++)); do zeros+=" 0"; fulls+=" 100"; done
        osc /lanternworks/scene/a/"$first" $(printf 'i%.0s' $(seq "$count")) $zeros
        osc /lanternworks/scene/b/"$first" $(printf 'i%.0s' $(seq "$count")) $fulls
    done
    osc /lanternworks/fadetime i "$fade_s"
}

console_go() { osc /lanternworks/go; }

# Stops a program started by a cost script and waits until it is gone.
stop_and_wait() {
    kill "$1" 2>/dev/null || true
    while kill -0 "$1" 2>/dev/null; do sleep 0.1; done
}
