#!/bin/bash
# Soak: builds once, runs the tests that use an X display (ctest label xvfb)
# many times in a row, then the whole suite several times with
# ctest -j$(nproc) while busy loops of our own keep every core busy, and
# prints how many runs failed and which tests. Exits 1 if any run failed.
# Usage: tools/soak.sh [display runs (20)] [loaded suite runs (5)]
# The build folder is $BUILD (default build); $JOBS caps the build's jobs
# (default all cores).
set -u
display_runs=${1:-20}
suite_runs=${2:-5}
build=${BUILD:-build}
cores=$(nproc)
jobs=${JOBS:-$cores}
cd "$(dirname "$0")/.." || exit 1

load=()
stop_load() {
    local p
    for p in "${load[@]}"; do
        kill "$p" 2>/dev/null
    done
    for p in "${load[@]}"; do
        wait "$p" 2>/dev/null
    done
    load=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM HUP

tools/install-deps.sh || exit 1
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null || exit 1
cmake --build "$build" -j"$jobs" > /dev/null || { echo "the build failed" >&2; exit 1; }
logs=$build/soak
rm -rf "$logs"
mkdir -p "$logs" || exit 1

declare -A failures=()
failed_runs=0
# One ctest run: run <log name> <ctest arguments...>. Its output is kept
# when it fails.
run() {
    local name=$1 log=$logs/$1.log test
    shift
    if (cd "$build" && ctest --output-on-failure "$@") > "$log" 2>&1; then
        rm -f "$log"
        echo "$name: passed"
        return 0
    fi
    failed_runs=$((failed_runs + 1))
    local failed=()
    while read -r test; do
        failed+=("$test")
        failures[$test]=$((${failures[$test]:-0} + 1))
    done < <(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log")
    echo "$name: FAILED ${failed[*]:-(see $log)}"
    return 1
}

display_failed=0
for ((i = 1; i <= display_runs; ++i)); do
    run "display-$i" -L xvfb || display_failed=$((display_failed + 1))
done

suite_failed=0
for ((i = 1; i <= suite_runs; ++i)); do
    for ((c = 0; c < cores; ++c)); do
        (while :; do :; done) &
        load+=($!)
    done
    run "loaded-suite-$i" -j"$cores" || suite_failed=$((suite_failed + 1))
    stop_load
done

echo
echo "tests on a display, $display_runs runs in a row: $display_failed failed"
echo "whole suite with -j$cores beside $cores busy loops, $suite_runs runs: $suite_failed failed"
for test in "${!failures[@]}"; do
    echo "  $test failed in ${failures[$test]} run(s)"
done
((failed_runs == 0)) || { echo "the output of every failed run is in $logs"; exit 1; }
