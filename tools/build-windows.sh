#!/usr/bin/env bash
# The Windows x64 build in one command: installs the cross compiler and wine, cross-builds the codec
# libraries and googletest (tools/setup-windows.sh), then configures and builds a mingw-w64 tree.
# Usage: tools/build-windows.sh [build-dir] [extra cmake args...]   (default build-dir: build-win)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$here/build-win}"; shift || true
bash "$here/tools/setup-windows.sh"
# The fonts the resources embed come from the ordinary set-up.
bash "$here/tools/setup.sh"
export GLIDRA_WIN_DEPS="${GLIDRA_WIN_DEPS_DIR:-$here/.deps-win}/prefix"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/MingwW64Toolchain.cmake" \
    -DGLIDRA_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
