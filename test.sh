#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Lanternworks and runs every test headless (the fuzz
# targets replay their corpora among them). Arguments go to ctest.
#   ./test.sh --sanitize   also builds with AddressSanitizer and UndefinedBehaviorSanitizer into
#                          build-asan/ and runs the whole suite there; any report fails the run.
#                          (CI runs this; LW_SANITIZE=1 does the same.)
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$LW_ROOT/scripts/setup.sh"

sanitize="${LW_SANITIZE:-0}"
ctest_args=()
for arg in "$@"; do
    if [ "$arg" = "--sanitize" ]; then sanitize=1; else ctest_args+=("$arg"); fi
done

lw_install_packages
lw_build

export QT_QPA_PLATFORM=offscreen
cd "$LW_ROOT/build"
ctest --output-on-failure -j2 "${ctest_args[@]}"

if [ "$sanitize" = 1 ]; then
    started=$SECONDS
    lw_build_sanitized
    lw_sanitizer_environment
    cd "$LW_ROOT/build-asan"
    ctest --output-on-failure -j2 "${ctest_args[@]}"
    echo "Sanitizer pass: $((SECONDS - started)) s (build and tests)"
fi
