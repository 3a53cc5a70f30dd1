#!/usr/bin/env bash
# The stand-in host's validation battery against the built plug-in library: every stem pair, sample
# rates 44.1 to 192 kHz, block sizes 1 to 4096 and varying, automation from a second thread while audio
# runs, state round trip and compare, master bypass, instance lifecycles, finite and denormal-free
# output. Uses the plain build/ tree that CI has built already; any failing check fails CI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake --build "$here/build" --target glidra-host TonvaleGlidra -j "$(nproc)"
# Opening the editor writes its settings file into the documents folder: a throw-away HOME keeps the real one
# untouched.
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
"$here/build/host/glidra-host" validate "$here/build/adapter/TonvaleGlidra.aaxdll"
