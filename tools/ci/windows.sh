#!/usr/bin/env bash
# The Windows x64 build, cross-compiled with mingw-w64 and run under wine: builds build-win/ (with the
# codec libraries from tools/setup-windows.sh), then, in a temporary wine prefix with one wineserver
# kept alive and X from Xvfb:
#   - the stand-in host's describe and validate on TonvaleGlidra.aaxdll;
#   - a render of the same input by the Windows and the Linux builds, compared sample for sample;
#   - every test suite of the Windows tree (ctest runs them through wine).
# The Linux tree build/ (which CI has built already) supplies the input signal and the Linux render.
# Sanitizer, fuzz and ThreadSanitizer checks stay Linux-only (mingw GCC has no sanitizers).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="${GLIDRA_WIN_BUILD_DIR:-$here/build-win}"
linux="$here/build"
started=$(date +%s)

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
bash "$here/tools/build-windows.sh" "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
# CI has configured and built the Linux tree already; run on its own, the stage configures it first.
if [ ! -f "$linux/build.ninja" ]; then
    cmake -S "$here" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
cmake --build "$linux" --target glidra-host glidra_demo TonvaleGlidra -j "$(nproc)"
echo "windows: built in $(($(date +%s) - started)) s"

scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# X for wine's windows: an Xvfb of our own on a free display number.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$scratch/display")"

# A fresh prefix; no Mono or Gecko install prompts; one wineserver for the whole stage.
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine64="/usr/lib/wine/wine64"
mkdir -p "$WINEPREFIX"
wineserver -p
"$wine64" wineboot --init >/dev/null 2>&1
# A virtual desktop: wine then decides which window is in front, as Windows does, instead of leaving
# it to an X server with no window manager (where popup menus would close at once).
"$wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
# The desktop in use was made at boot: restart the server so that the next program makes the new one.
wineserver -k
wineserver -w
wineserver -p
# Files the plug-in writes (settings, presets) land in this prefix's user folders, inside $scratch.

host_exe="$dir/host/glidra-host.exe"
plugin="$dir/adapter/TonvaleGlidra.aaxdll"

echo "--- describe"
"$wine64" "$host_exe" describe "$plugin" | grep -E 'Library|ACF|Manufacturer|Effect|Component [0-9]|Leaks|Assertions'

echo "--- validate"
"$wine64" "$host_exe" validate "$plugin"

echo "--- render (Windows against Linux)"
# Both builds are GCC 12 on x86-64 SSE2 with the signal path compiled without fused multiply-adds,
# and the results are the same bits: the check is exact (cmp), not within a tolerance.
"$linux/tools/demo/glidra_demo" --out "$scratch/demo" >/dev/null
renders=(
    "--block 480 --automate pedalPos:0:1 --set pitchStart=0.3 --set pitchEnd=0.8 --set lowpassFreq=0.6"
    "--rate 44100 --block 97 --automate pedalPos:1:0 --set linkOn=1 --set lowpassDryIn=1 --set wetLevel=0.7"
)
for i in "${!renders[@]}"; do
    read -r -a render_args <<<"${renders[$i]}"
    "$linux/host/glidra-host" render "$linux/adapter/TonvaleGlidra.aaxdll" "$scratch/demo/demo-dry.wav" \
        "$scratch/linux-$i.wav" "${render_args[@]}" >/dev/null
    "$wine64" "$host_exe" render "$plugin" "$scratch/demo/demo-dry.wav" "$scratch/windows-$i.wav" \
        "${render_args[@]}" >/dev/null
    if ! cmp "$scratch/linux-$i.wav" "$scratch/windows-$i.wav"; then
        echo "windows: render $i (${renders[$i]}) differs from the Linux build's" >&2
        exit 1
    fi
    # The same render with the footswitch off passes the input through: the compared renders must not.
    "$linux/host/glidra-host" render "$linux/adapter/TonvaleGlidra.aaxdll" "$scratch/demo/demo-dry.wav" \
        "$scratch/through-$i.wav" "${render_args[@]}" --set onBypass=0 >/dev/null
    if cmp -s "$scratch/linux-$i.wav" "$scratch/through-$i.wav"; then
        echo "windows: render $i is the unprocessed input" >&2
        exit 1
    fi
    echo "render $i: identical ($(stat -c %s "$scratch/linux-$i.wav") bytes): ${renders[$i]}"
done

echo "--- tests under wine"
# Tests that open windows (widgets, editor) run one at a time: with several at once, each program's
# window takes the front from the others' popup menus and closes them. The rest run in parallel.
windowed='^(widgets|editor)_tests_'
exclude="${GLIDRA_WIN_TEST_EXCLUDE:-}"
# A test is tried a second time when it fails: under load wine has been seen, rarely, to end a test
# program before its main ran. A real failure fails both times.
quiet() { grep -v -E ' Passed +[0-9.]+ sec$|^ +Start +[0-9]+: ' || true; }
ctest_wine=(ctest --output-on-failure --timeout 900 --repeat until-pass:2)
(cd "$dir" && "${ctest_wine[@]}" -j "$(nproc)" -E "$windowed${exclude:+|$exclude}") | quiet
(cd "$dir" && "${ctest_wine[@]}" -j 1 -R "$windowed" ${exclude:+-E "$exclude"}) | quiet

echo "windows: stage took $(($(date +%s) - started)) s"
