#!/usr/bin/env bash
# ThreadSanitizer check: builds a -DGLIDRA_SANITIZE=thread tree with only the targets it needs and runs the
# tests that put several threads on the plug-in at once: the processor's (audio thread, host automation,
# message thread; the editor's picture decoding thread beside the message thread), the AAX layer's and the
# adapter's (host threads; the stand-in host's own thread, which takes the plug-in's posts and answers those
# made between blocks; the algorithm callback, whose posts the host answers on the processing thread once the
# block is done), then the stand-in host's validation battery against the thread-sanitized plug-in library
# (automation from a second thread while audio runs with MIDI-driven changes posted from the audio thread).
# Any data race report stops the run and fails the check.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_TSAN_BUILD_DIR:-$here/build-tsan}"

tests=(processor_thread_tests processor_tests aax_tests aaxinstance_tests adapter_tests adapter_realtime_tests)
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIDRA_SANITIZE=thread \
    -DGLIDRA_BUILD_TESTS=ON -DGLIDRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "${tests[@]}" TonvaleGlidra glidra-host -j "$(nproc)"

# The adapter's tests and validate open the editor, which writes its settings file into the documents folder:
# a throw-away HOME (set after the build, which may keep its compiler cache under the real one).
HOME="$(mktemp -d)"
export HOME
trap 'rm -rf "$HOME"' EXIT
# Its settings file says the factory sets were copied, so that the editors leave the machine's own (in /opt,
# where an installed product keeps them) alone.
mkdir -p "$HOME/Documents/Orvane/Settings"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<orvanePluginProperty>' \
    '  <PresetProperties v100Copied="true" v101Copied="true"/>' '</orvanePluginProperty>' \
    >"$HOME/Documents/Orvane/Settings/TonvaleGlidra.setting"
# These checks run without a desktop. With no DISPLAY at all the framework falls back to ":0", which on a
# shared machine can be another program's X server that goes away mid-run (a fatal X error): name a display
# that never exists instead.
export DISPLAY=":65535"
# A test program that cannot get what it needs fails with the reason instead of skipping.
export GLIDRA_TESTS_NO_SKIP=1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4"
"$dir/tests/processor/processor_thread_tests"
"$dir/tests/processor/processor_tests"
"$dir/tests/aax/aax_tests"
"$dir/tests/aaxinstance/aaxinstance_tests"
# The adapter's tests load the plug-in library of this tree, so its code runs thread-sanitized too.
"$dir/tests/adapter/adapter_tests"
"$dir/tests/adapter/adapter_realtime_tests"
"$dir/host/glidra-host" validate "$dir/adapter/TonvaleGlidra.aaxdll"
echo "tsan: no reports"
