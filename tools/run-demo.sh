#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the main job: the built plug-in library described by the
# stand-in AAX host, then a generated tone rendered through the library by that host with the pedal
# swept from the start interval "0" to the end interval "+12".
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/tools/setup.sh"
bash "$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release
mkdir -p "$here/out"
# The demo input (a few seconds of a harmonic tone) and, beside it, the shifter's own render of it.
"$here/build/tools/demo/glidra_demo" --out "$here/out"
# The plug-in as a host sees it: the stand-in host loads the built library, registers it and prints
# the effect's description (names, codes, stem formats, fields, properties, procedures, traces, leaks).
"$here/build/host/glidra-host" describe "$here/build/adapter/TonvaleGlidra.aaxdll"
# The same input through the plug-in as a host plays it: pitchStart "0" (choice 25 of 0..49), pitchEnd
# "+12" (choice 37), the pedal automated from 0 to 1 over the file.
"$here/build/host/glidra-host" render "$here/build/adapter/TonvaleGlidra.aaxdll" \
    "$here/out/demo-dry.wav" "$here/out/demo-hosted.wav" \
    --set pitchStart=0.5102040816 --set pitchEnd=0.7551020408 --automate pedalPos:0:1
# Pictures for a machine without speakers: the spectrograms of the input and of the hosted render (the glide
# and the splices), and the editor as the stand-in host shows it at 650 px. The editor keeps a settings file in
# the documents folder, so it runs with a throw-away HOME; without a display it gets a virtual one.
"$here/build/tools/spectrogram/glidra_spectrogram" --out "$here/out/demo-spectrogram.png" \
    "$here/out/demo-dry.wav" "$here/out/demo-hosted.wav"
demo_home="$(mktemp -d)"
display_wrapper=()
[ -n "${DISPLAY:-}" ] || display_wrapper=(xvfb-run -a -s "-screen 0 1400x1400x24")
HOME="$demo_home" "${display_wrapper[@]}" "$here/build/host/glidra-host" gui \
    "$here/build/adapter/TonvaleGlidra.aaxdll" --seconds 2 --snapshot "$here/out/editor-650.png"
rm -rf "$demo_home"
echo "Pictures: $here/out/demo-spectrogram.png (dry above, hosted below), $here/out/editor-650.png (the editor)"
echo "WAV files: $here/out/demo-dry.wav (input), $here/out/demo-hosted.wav (rendered through the plug-in" \
     "by the stand-in host), $here/out/demo-processed.wav (the shifter alone)"
