#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the main job: a pedal sweep rendered through the shifter.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
bash "$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release
mkdir -p "$here/out"
"$here/build/tools/demo/glidra_demo" --out "$here/out"
