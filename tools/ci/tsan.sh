#!/usr/bin/env bash
# ThreadSanitizer check of the processor: builds a -DGLIDRA_SANITIZE=thread tree with only the targets it
# needs and runs the three-thread processor test (audio thread, host automation, message thread) plus the
# processor's unit tests. Any data race report stops the run and fails the check.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_TSAN_BUILD_DIR:-$here/build-tsan}"

cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDRA_SANITIZE=thread \
    -DGLIDRA_BUILD_TESTS=ON -DGLIDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target processor_thread_tests processor_tests -j "$(nproc)"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4"
"$dir/tests/processor/processor_thread_tests"
"$dir/tests/processor/processor_tests"
echo "tsan: no reports"
