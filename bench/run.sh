#!/bin/sh
# Builds and runs every benchmark and prints its figures: the patient store,
# the search and list views on large registers, and the real program's start,
# memory and idle CPU (on an X display with a tray: the caller's, or Xvfb with
# icewm).
#
#   bench/run.sh [build folder] [--quick]
#
# --quick: the views at 10,000 patients only, three launches per start
# figure and ten idle seconds instead of sixty.
here=$(cd "$(dirname "$0")" && pwd)
build=
quick=no
for argument in "$@"; do
    case "$argument" in
        --quick) quick=yes ;;
        *) build=$argument ;;
    esac
done
build=$(cd "${build:-$here/../build}" 2>/dev/null && pwd) || {
    echo "no build folder; configure one first: cmake -S $here/.. -B build" >&2
    exit 1
}
cmake --build "$build" -j4 --target DravikOrlimo orlimo_bench_store orlimo_bench_views \
    orlimo_bench_process >/dev/null || exit 1

if [ "$quick" = yes ]; then
    sizes=10000
    process_options="--runs 3 --idle-seconds 10"
else
    sizes="10000 100000"
    process_options="--runs 7 --idle-seconds 60"
fi

# Every benchmark runs on home, config, data, cache and temporary folders of
# its own, removed afterwards.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orlimo-bench.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
for d in home config data cache runtime tmp; do mkdir -p "$scratch/$d"; done
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"
unset ORLIMO_DEPLOYMENT_FILE

echo "== Patient store"
"$build/bench/store/orlimo_bench_store" $sizes || exit 1
echo
echo "== Main view search and list view load"
"$build/bench/app/orlimo_bench_views" $sizes || exit 1
echo
echo "== The program: start to tray icon, memory, idle CPU"
if [ -n "$DISPLAY" ] || ! command -v xvfb-run >/dev/null 2>&1; then
    "$build/bench/app/orlimo_bench_process" $process_options
else
    xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '
        icewm >/dev/null 2>&1 &
        wm=$!
        sleep 1
        "$@"
        rc=$?
        kill $wm 2>/dev/null
        wait $wm 2>/dev/null
        exit $rc' sh "$build/bench/app/orlimo_bench_process" $process_options
fi
