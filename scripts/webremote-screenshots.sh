#!/usr/bin/env bash
# Screenshots of the web remote's screens at phone (390x844) and tablet (1024x768) size, and of its
# Plan screen at phone and tablet (820x1180) size, taken by its end-to-end tests in headless Chromium
# against the console on the demo show, into docs/.
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$LW_ROOT/build" -j2 --target test_e2e_webremote_browser test_e2e_webremote_plan_browser
cd "$LW_ROOT/build"
LW_WEB_SCREENSHOTS="$LW_ROOT/docs" QT_QPA_PLATFORM=offscreen ./tests/test_e2e_webremote_browser \
    goFromThePageFadesOnTheWire aWrongCodeIsRefused
LW_WEB_SCREENSHOTS="$LW_ROOT/docs" QT_QPA_PLATFORM=offscreen ./tests/test_e2e_webremote_plan_browser \
    theSymbolsGlowWithTheLevelsAtThePort inRigCheckATapChecksTheChannel
ls "$LW_ROOT"/docs/webremote-*.png
