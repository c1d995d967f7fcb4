#!/usr/bin/env bash
# run.sh [seconds per target] [build folder]: builds the fuzzers with clang and runs each one,
# seeded from the test fixtures; any finding fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
dir=${2:-"$top/build-fuzz"}
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DKOPILAX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
# A failed allocation is a finding, not a null to be handled; so is any undefined behaviour
# (also built with -fno-sanitize-recover) and an input that takes more than the RSS limit.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in ledgerfile inifile namelist codetext ledgernumber statement_csv statement_qif statement_ofx; do
    corpus="$dir/corpus/$t"
    mkdir -p "$corpus"
    cp -n "$top"/fuzz/seeds/"$t"/* "$corpus"/ 2>/dev/null || true
    echo "== fuzz_$t for ${seconds}s"
    (cd "$dir" && ./fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=512 \
        -print_final_stats=1 "$corpus" 2>&1 | tail -n 12)
    status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || { echo "fuzz_$t found a fault (status $status)"; exit 1; }
done
echo "fuzzing: no findings"
