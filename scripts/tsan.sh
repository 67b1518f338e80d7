#!/usr/bin/env bash
# Builds the threaded parts' tests with the thread sanitizer into build-tsan/ and runs them: the
# Open DMX USB output thread, the frame handover, the output dispatch and the OSC server's thread
# over real UDP. Any data race or lock-order problem the sanitizer sees fails the run. Arguments go
# to ctest (e.g. -V).
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$LW_ROOT/build-tsan"
TESTS=(output_opendmx output_opendmx_loop output_frame_handover output_dispatch_frames output_dmx_timing
       remote_osc_server)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$LW_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_SANITIZE=thread "${launcher[@]}" >/dev/null
cmake --build "$BUILD" -j2 --target "${TESTS[@]/#/test_}"

export QT_QPA_PLATFORM=offscreen
# Qt is not instrumented: see tsan.supp for what is left out of the reports.
# The OSC test starts oscsend: the child execs at once, so a fork beside threads is safe there.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$LW_ROOT/scripts/tsan.supp ${TSAN_OPTIONS:-}"
cd "$BUILD"
regex="^($(IFS='|'; echo "${TESTS[*]}"))\$"
ctest --output-on-failure -R "$regex" "$@"
