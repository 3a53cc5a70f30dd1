#!/usr/bin/env bash
# Installs what the Windows x64 cross build needs and builds its third-party libraries.
#
# Debian ships mingw builds of zlib only, but Debian's JUCE uses the system's png, jpeg, flac, ogg and
# vorbis, and the plug-in reads outside XML with expat. This script fetches Debian's own source packages of
# those libraries, of the same upstream versions as Debian 12's packages that the Linux build links, pinned
# to the revisions below, and builds each as a static library for x86_64-w64-mingw32,
# together with googletest from /usr/src/googletest. Everything goes into .deps-win/ (not tracked):
#   .deps-win/apt/      a deb-src list and apt state of our own (the system's lists stay untouched)
#   .deps-win/src/      unpacked sources and build trees
#   .deps-win/prefix/   the installed headers and archives that cmake/MingwW64Toolchain.cmake finds
# Each library's stamp (.deps-win/prefix/.stamp-NAME) holds the Debian revision that was built, read from
# the unpacked source's changelog, and the script ends by printing them all. Safe to run again: a library
# whose stamp names the pinned revision, or a newer one of the same upstream version, is not rebuilt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="${GLIDRA_WIN_DEPS_DIR:-$here/.deps-win}"
prefix="$deps/prefix"
toolchain="$here/cmake/MingwW64Toolchain.cmake"
jobs="$(nproc)"

# Debian source package = version, pinned. The mirror keeps only the newest security revision of a
# package (and may list one it cannot serve); when the pinned revision cannot be fetched, the newest
# fetchable revision of the same upstream version is taken (and said, and stamped), never another
# upstream version. The Linux build links whichever revision apt installed, so the two builds share the
# upstream version, not necessarily the Debian revision.
sources=(
    "libpng1.6=1.6.39-2+deb12u5"
    "libjpeg-turbo=1:2.1.5-2"
    "libogg=1.3.5-3"
    "libvorbis=1.3.7-1"
    "flac=1.4.2+ds-2"
    "expat=2.5.0-1+deb12u1"
)

packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine64 wine fonts-wine
    cmake ninja-build dpkg-dev libgtest-dev juce-modules-source
    xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "setup-windows: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A deb-src list of our own, from the mirrors the system already uses for binaries.
apt_dir="$deps/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$deps/src" "$prefix"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir"
    -o "Dir::Cache::archives=$apt_dir/archives"
    -o "APT::Sandbox::User=root"
)
write_source_list() {
    local list="$apt_dir/sources.list.new"
    : >"$list"
    # deb822 files: each stanza's URIs, Suites and Components, turned into one-line deb-src entries.
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk '
            function flush() {
                if (types ~ /deb/ && uris != "" && suites != "")
                    for (u in U) for (s in S) print "deb-src [trusted=no] " U[u] " " S[s] " " comps
                types = ""; uris = ""; suites = ""; comps = ""; delete U; delete S
            }
            /^[[:space:]]*$/ { flush(); next }
            /^Types:/      { types = $0 }
            /^URIs:/       { uris = $0; n = split(substr($0, 6), a, " "); for (i = 1; i <= n; i++) U[i] = a[i] }
            /^Suites:/     { suites = $0; n = split(substr($0, 8), a, " "); for (i = 1; i <= n; i++) S[i] = a[i] }
            /^Components:/ { comps = substr($0, 12) }
            END { flush() }
        ' "$file" | grep -v 'deb.nodesource\|packages.cloud' >>"$list" || true
    done
    # One-line lists.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$file" >>"$list"
    done
    sed -i 's/ \[trusted=no\]//' "$list"
    sort -u "$list" >"$apt_dir/sources.list"
    rm -f "$list"
}

source_revision() { # unpacked source directory -> the Debian revision it holds (its changelog's top entry)
    dpkg-parsechangelog -l "$1/debian/changelog" -S Version 2>/dev/null || echo 0
}

fetch_source() { # name=version -> unpacked directory in $deps/src
    local pin="$1" name="${1%%=*}" version="${1#*=}"
    local upstream_full="$version" upstream="${version#*:}"
    upstream="${upstream%-*}"
    local dir="$deps/src/$name-$upstream"
    # A tree unpacked by an earlier run for an older pin is fetched again.
    if [ -d "$dir" ] && ! dpkg --compare-versions "$(source_revision "$dir")" ge "$version"; then
        rm -rf "$dir"
    fi
    if [ ! -d "$dir" ]; then
        if [ ! -s "$apt_dir/sources.list" ]; then
            write_source_list
            apt-get "${apt_options[@]}" update -qq
        fi
        if ! (cd "$deps/src" && apt-get "${apt_options[@]}" source -qq "$pin" >/dev/null 2>&1); then
            local candidate fetched=""
            for candidate in $(apt-cache "${apt_options[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
                grep -F -- "${upstream_full%-*}-" | sort -V -r); do
                if (cd "$deps/src" && apt-get "${apt_options[@]}" source -qq "$name=$candidate" >/dev/null 2>&1); then
                    fetched="$candidate"
                    break
                fi
            done
            [ -n "$fetched" ] || { echo "setup-windows: no source of $name ${version%-*} on the mirror" >&2; exit 1; }
            echo "setup-windows: $pin cannot be fetched; took $name $fetched" >&2
        fi
    fi
    [ -d "$dir" ] || { echo "setup-windows: $pin did not unpack into $dir" >&2; exit 1; }
    echo "$dir"
}

cmake_build() { # source-dir build-name [cmake args...]
    local source="$1" build="$deps/src/build-$2"
    shift 2
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW \
        -DCMAKE_PREFIX_PATH="$prefix" -Wno-dev --no-warn-unused-cli "$@" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

built() { # name pinned-version: built already from the pinned revision or a newer one of its upstream version
    local stamp="$prefix/.stamp-$1" have
    [ -f "$stamp" ] || return 1
    have="$(cat "$stamp")"
    [ "$(upstream_of "$have")" = "$(upstream_of "$2")" ] && dpkg --compare-versions "$have" ge "$2" || return 1
    # A stamp that disagrees with the unpacked source (written by an older version of this script, which
    # stamped the pin whatever it had built) is not trusted: the library is built and stamped again.
    local dir="$deps/src/$1-$(upstream_of "$2")"
    [ ! -d "$dir" ] || [ "$(source_revision "$dir")" = "$have" ]
}
upstream_of() { # Debian version -> upstream version (no epoch, no revision)
    local v="${1#*:}"
    echo "${v%-*}"
}
mark() { echo "$2" >"$prefix/.stamp-$1"; }

export GLIDRA_WIN_DEPS="$prefix"
for pin in "${sources[@]}"; do
    name="${pin%%=*}"
    version="${pin#*=}"
    if built "$name" "$version"; then
        continue
    fi
    echo "setup-windows: building $name (pinned $version)"
    dir="$(fetch_source "$pin")"
    revision="$(source_revision "$dir")"
    [ "$revision" != 0 ] || { echo "setup-windows: $dir has no readable debian/changelog" >&2; exit 1; }
    case "$name" in
        libpng1.6)
            cmake_build "$dir" png -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                -DSKIP_INSTALL_PROGRAMS=ON
            ;;
        libjpeg-turbo)
            cmake_build "$dir" jpeg -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
            # JUCE includes jpeglib inside a namespace of its own, where the header's conditional
            # typedef of boolean goes missing; and it includes jpegint.h, which is not installed.
            sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* always: JUCE reads this header inside a namespace */|' \
                "$prefix/include/jconfig.h"
            grep -q '^#if 1 /\* always' "$prefix/include/jconfig.h" ||
                { echo "setup-windows: jconfig.h has no boolean guard to lift" >&2; exit 1; }
            cp "$dir/jpegint.h" "$prefix/include/"
            ;;
        libogg)
            cmake_build "$dir" ogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
            ;;
        libvorbis)
            cmake_build "$dir" vorbis -DBUILD_TESTING=OFF
            ;;
        flac)
            cmake_build "$dir" flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
                -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF
            ;;
        expat)
            # Debian's source package holds the upstream tree in expat/.
            source="$dir"
            [ -f "$source/CMakeLists.txt" ] || source="$dir/expat"
            # Debian's security fixes test "#if XML_DTD == 1", which the CMake template defines empty (Debian
            # itself builds with autotools, whose config gives it the value 1).
            sed -i 's|^#cmakedefine XML_DTD$|#cmakedefine XML_DTD 1|' "$source/expat_config.h.cmake"
            grep -q '^#cmakedefine XML_DTD 1$' "$source/expat_config.h.cmake" ||
                { echo "setup-windows: expat_config.h.cmake has no XML_DTD line to give a value" >&2; exit 1; }
            cmake_build "$source" expat -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
                -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
            ;;
    esac
    mark "$name" "$revision"
    echo "setup-windows: built $name $revision"
done

gtest_version="$(dpkg-query -W -f='${Version}' libgtest-dev)"
if ! built googletest "$gtest_version"; then
    echo "setup-windows: building googletest $gtest_version"
    cmake_build /usr/src/googletest googletest -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
    mark googletest "$gtest_version"
fi
summary=()
for pin in "${sources[@]}"; do
    summary+=("${pin%%=*} $(cat "$prefix/.stamp-${pin%%=*}")")
done
summary+=("googletest $(cat "$prefix/.stamp-googletest")")
echo "setup-windows: libraries in $prefix (Debian revisions built):"
printf '  %s\n' "${summary[@]}"
