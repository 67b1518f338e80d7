#!/usr/bin/env bash
# What showing the stage plan adds to a long crossfade: the console with 512 channels fades 20 s
# with the plan window shown (512 symbols over a 4000x3000 picture) and without it, side by side,
# on a virtual screen (Xvfb) under Openbox, where drawing costs what it costs on a desk (the
# offscreen platform would hide it). CPU in percent of one core and wake-ups a second, from /proc.
#
#   scripts/plan-cost.sh                 3 rounds, each: without the plan, then with it
#   ROUNDS=5 FADE_S=20 scripts/plan-cost.sh
#   PLAN_SIZE=1600x1000 scripts/plan-cost.sh     the plan window's size (default 1600x1000)
#   PLAN_SNAPSHOT=/tmp/plan.png scripts/plan-cost.sh  the screen halfway through the last fade shown
#
# Runs itself again under xvfb-run when there is no display. The picture is drawn with ImageMagick
# and handed to the show as its plan, in the companion file beside the demo show.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
OSC_PORT="${OSC_PORT:-9123}"
ROUNDS="${ROUNDS:-3}"
PLAN_SIZE="${PLAN_SIZE:-1600x1000}"
export LW_QPA=xcb

source "$ROOT/scripts/lib/proc-cost.sh"
source "$ROOT/scripts/lib/lanternworks-run.sh"

openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

# A venue drawing of 4000x3000 pixels: a gradient with a stage and some structure on it.
PICTURE="$WORK/venue.png"
convert -size 4000x3000 gradient:'#e8e4d8-#a0a8b8' -fill none -stroke '#303030' -strokewidth 10 \
    -draw "rectangle 300,300 3700,2700" -draw "line 300,1500 3700,1500" -draw "circle 2000,2100 2000,2500" \
    "$PICTURE"

# The demo show's companion names the picture as its plan; the symbols stand in rows over it.
with_plan() {
    local run=$1 hash
    cp "$PICTURE" "$run/venue.png"
    hash=$(sha256sum "$run/default.shw" | cut -d' ' -f1)
    printf 'Lanternworks show extras 1\nshow %s\nsections stage-plan\n[stage-plan]\npicture venue.png\narea 4000 3000\n[end]\n' \
        "$hash" >"$run/default.shw.lwx"
}
PREPARE_RUN=with_plan

# The faders window is up once the console has started; Shift+F5 there opens the plan.
open_plan() {
    local pid=$1 faders="" plan="" tries
    for ((tries = 0; tries < 100; tries++)); do
        [[ -z "$faders" ]] || break
        faders="$(xdotool search --onlyvisible --pid "$pid" --name 'faders' 2>/dev/null | head -n 1 || true)"
        sleep 0.1
    done
    [[ -n "$faders" ]] || { echo "the faders window did not appear" >&2; return 1; }
    xdotool windowactivate --sync "$faders" 2>/dev/null || true
    xdotool key shift+F5
    for ((tries = 0; tries < 50; tries++)); do
        [[ -z "$plan" ]] || break
        plan="$(xdotool search --onlyvisible --pid "$pid" --name '^Stage Plan$' 2>/dev/null | head -n 1 || true)"
        sleep 0.1
    done
    [[ -n "$plan" ]] || { echo "the stage plan did not appear" >&2; return 1; }
    xdotool windowsize --sync "$plan" "${PLAN_SIZE%x*}" "${PLAN_SIZE#*x}" 2>/dev/null || true
    xdotool windowmove "$plan" 0 0 windowactivate --sync "$plan" 2>/dev/null || true
}

plan_fade() {
    local shown=$1 pid name
    pid=$(BIN="$BIN" start_console 512)
    PIDS+=("$pid")
    sleep 4
    name="fade, plan hidden"
    if [[ "$shown" == 1 ]]; then
        open_plan "$pid"
        name="fade, plan shown"
    fi
    sleep 2
    console_load_fade 512 "$FADE_S"
    sleep 1
    console_go
    sleep 0.5
    if [[ "$shown" == 1 && -n "${PLAN_SNAPSHOT:-}" ]]; then
        (sleep "$((FADE_S / 2))" && import -window root "$PLAN_SNAPSHOT") &
    fi
    measure "$pid" "$((FADE_S - 1))" "$name (512 ch)"
    stop_and_wait "$pid"
}

for ((round = 1; round <= ROUNDS; round++)); do
    plan_fade 0
    plan_fade 1
done
cost_summary "$COST_LOG"
