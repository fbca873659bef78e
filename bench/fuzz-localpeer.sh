#!/bin/sh
# Fuzzes the receiving side of the single-instance channel (the frame reader)
# with libFuzzer, from the committed corpus, for a million runs by default.
#   bench/fuzz-localpeer.sh [runs] [extra libFuzzer options...]
# New inputs the fuzzer finds go to a scratch folder, never into the corpus;
# a crashing input is kept in the working folder and named on the way out.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
[ $# -gt 0 ] && shift
work=${FUZZ_WORK:-$here/build-fuzz}
mkdir -p "$work/found"
clang=${CLANGXX:-clang++}

"$clang" -std=c++17 -O1 -g -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$here" $(pkg-config --cflags Qt5Core) \
    "$here/tests/app/fuzz/framereader_fuzz.cpp" "$here/app/framereader.cpp" \
    $(pkg-config --libs Qt5Core) -o "$work/framereader_fuzz"

cd "$work"
./framereader_fuzz -runs="$runs" -max_len=4096 -timeout=5 -print_final_stats=1 "$@" \
    found "$here/tests/app/fuzz-corpus"
