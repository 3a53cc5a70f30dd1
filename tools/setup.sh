#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Tonvale Glidra.
# Safe to run again: apt-get and npm skip what is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    juce-modules-source cmake ninja-build g++ pkg-config make
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev libfreetype-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    xvfb xauth fonts-open-sans xdotool
    openbox x11-utils x11-apps imagemagick
    clang libclang-rt-14-dev libexpat1-dev
    nodejs npm
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine's own node/npm may come from outside Debian; do not replace them.
if command -v npm >/dev/null 2>&1; then
    filtered=()
    for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
    missing=("${filtered[@]+"${filtered[@]}"}")
fi
if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Open Sans 3.x in the four weights the toolkit embeds (SIL Open Font License), pinned.
fonts="$here/.deps/node_modules/@expo-google-fonts/open-sans"
if [ ! -f "$fonts/500Medium/OpenSans_500Medium.ttf" ]; then
    echo "setup: fetching Open Sans 3.003 from npm"
    mkdir -p "$here/.deps"
    (cd "$here/.deps" && npm install --silent --no-audit --no-fund --no-save @expo-google-fonts/open-sans@0.4.2 >/dev/null)
fi
echo "setup: done"
