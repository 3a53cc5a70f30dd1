#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
bash "$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release
# Widget tests open real windows: give them a virtual display. A test that cannot get its display, X server
# or tool fails with the reason instead of skipping (ctest would count a skip as a pass).
cd "$here/build"
GLIDRA_TESTS_NO_SKIP=1 xvfb-run -a ctest --output-on-failure -j "$(nproc)" --timeout 600
