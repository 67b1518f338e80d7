#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz under AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh                 every target, 60 seconds each
#   scripts/fuzz.sh values 600      one target (showfile, patchfile, widgetreply, artnet, values, ...)
# Builds with clang into build-fuzz/. New inputs go to build-fuzz/corpus/<target>; the checked-in
# seeds (tests/fuzz/corpus/<target> and the fixtures) are read, never written. A finding is saved
# as build-fuzz/findings/<target>/crash-* (or leak-*, timeout-*); add it to the target's corpus
# once the fault is mended, so that ./test.sh replays it from then on.
set -euo pipefail
LW_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:-all}"
seconds="${2:-60}"
build="$LW_ROOT/build-fuzz"

cmake -S "$LW_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

targets=()
for src in "$LW_ROOT"/tests/fuzz/fuzz_*.cpp; do
    name="$(basename "$src" .cpp)"
    name="${name#fuzz_}"
    [ "$target" = all ] || [ "$target" = "$name" ] && targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target named $target" >&2; exit 2; }
programs=()
for name in "${targets[@]}"; do programs+=("fuzz_${name}_libfuzzer"); done
cmake --build "$build" -j2 --target "${programs[@]}"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
status=0
for name in "${targets[@]}"; do
    corpus="$build/corpus/$name"
    findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    seeds=("$LW_ROOT/tests/fuzz/corpus/$name")
    if [ -f "$LW_ROOT/tests/fuzz/fuzz_$name.seeds" ]; then
        while read -r pattern; do
            [ -n "$pattern" ] && for f in "$LW_ROOT"/$pattern; do [ -e "$f" ] && seeds+=("$f"); done
        done < "$LW_ROOT/tests/fuzz/fuzz_$name.seeds"
    fi
    # libFuzzer reads seed files only through folders: gather the seeds into one.
    seed_dir="$build/seeds/$name"
    rm -rf "$seed_dir" && mkdir -p "$seed_dir"
    for s in "${seeds[@]}"; do [ -d "$s" ] && cp -r "$s"/. "$seed_dir"/ 2>/dev/null || cp "$s" "$seed_dir"/ 2>/dev/null || true; done
    dict="$LW_ROOT/tests/fuzz/fuzz_$name.dict"
    extra=()
    [ -f "$dict" ] && extra+=("-dict=$dict")
    echo "== fuzz_$name for ${seconds}s (log: $build/fuzz_$name.log)"
    rc=0
    "$build/tests/fuzz/fuzz_${name}_libfuzzer" "$corpus" "$seed_dir" -max_total_time="$seconds" \
        -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "${extra[@]}" >"$build/fuzz_$name.log" 2>&1 || rc=$?
    grep -E "INITED|DONE|ERROR|SUMMARY|stat::|Done " "$build/fuzz_$name.log" || true
    echo "corpus: $(ls "$corpus" | wc -l) inputs; findings: $(ls "$findings" | wc -l)"
    [ "$rc" -eq 0 ] || status=1
done
exit $status
