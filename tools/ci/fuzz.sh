#!/usr/bin/env bash
# Fuzzing: builds every tests/fuzz/fuzz_*.cpp as a libFuzzer target with clang (address and undefined
# sanitizers, the whole tree instrumented for coverage) and runs each for about a minute on a scratch copy of
# its seed corpus in tests/fuzz/corpus/<target>/, printing each target's inputs and executions per second. A
# crash, sanitizer report, broken invariant or input that takes more than 2 s (a parser that is slow on some
# input is a finding, not a pass) fails the check; the reproducer is kept in <build>/fuzz-artifacts/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${GLIDRA_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLIDRA_BUILD_FUZZ=ON -DGLIDRA_BUILD_TESTS=ON -DGLIDRA_BUILD_BENCH=OFF -DGLIDRA_WERROR=OFF \
    -DGLIDRA_SANITIZE=fuzzer-no-link,address,undefined >/dev/null

targets=()
for source in "$here"/tests/fuzz/fuzz_*.cpp; do
    [ -e "$source" ] || continue
    targets+=("$(basename "$source" .cpp)")
done
if [ "${#targets[@]}" -eq 0 ]; then
    echo "fuzz: no targets"
    exit 0
fi
cmake --build "$dir" --target "${targets[@]}" -j "$(nproc)"

mkdir -p "$dir/fuzz-artifacts"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# A test program that cannot get what it needs fails with the reason instead of skipping.
export GLIDRA_TESTS_NO_SKIP=1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in "${targets[@]}"; do
    echo "--- $target (${seconds}s)"
    mkdir -p "$scratch/$target"
    if [ -d "$here/tests/fuzz/corpus/$target" ]; then
        cp -R "$here/tests/fuzz/corpus/$target/." "$scratch/$target/"
    fi
    # libFuzzer prints a line per corpus change; keep that in a log and show it only when the run fails.
    log="$dir/fuzz-artifacts/$target.log"
    if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/fuzz-artifacts/$target-" "$scratch/$target" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "fuzz: $target failed (log: $log)"
        exit 1
    fi
    # One line per target: how many inputs it tried, how fast, and how many new ones it kept.
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    added="$(sed -n 's/^stat::new_units_added: *//p' "$log")"
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, ${speed:-?} exec/s, ${added:-?} new units"
done
echo "fuzz: no crashes"
