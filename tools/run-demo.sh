#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the main job: a pedal sweep rendered through the shifter,
# then the built plug-in library described by the stand-in AAX host.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
bash "$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release
mkdir -p "$here/out"
"$here/build/tools/demo/glidra_demo" --out "$here/out"
# The plug-in as a host sees it: the stand-in host loads the built library, registers it and prints
# the effect's description (names, codes, stem formats, fields, properties, procedures, traces, leaks).
"$here/build/host/glidra-host" describe "$here/build/adapter/TonvaleGlidra.aaxdll"
