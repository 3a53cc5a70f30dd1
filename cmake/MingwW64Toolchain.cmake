# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the posix-threads variant, which has
# std::thread and std::mutex) and runs the results under wine. tools/setup-windows.sh builds the codec
# libraries and googletest for this target into GLIDRA_WIN_DEPS (default: .deps-win/prefix).
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(GLIDRA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GLIDRA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLIDRA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLIDRA_MINGW_TRIPLE}-windres)

# The deps prefix: from the environment (so try_compile projects see the same value), else beside us.
if(DEFINED ENV{GLIDRA_WIN_DEPS})
    set(GLIDRA_WIN_DEPS $ENV{GLIDRA_WIN_DEPS})
else()
    get_filename_component(GLIDRA_WIN_DEPS ${CMAKE_CURRENT_LIST_DIR}/../.deps-win/prefix ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${GLIDRA_MINGW_TRIPLE} ${GLIDRA_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# BOTH: the build machine's JUCE config (with its juceaide) must still be found.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Static archives only: the products must not depend on mingw DLLs (libz.dll.a would otherwise win).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# ctest and gtest_discover_tests run the test programs through wine.
find_program(GLIDRA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GLIDRA_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${GLIDRA_WINE64})
endif()

# JUCE's CMake config (and its juceaide) is the build machine's: Debian installs it under the host's
# multiarch folder, which the Windows search paths do not visit.
if(NOT JUCE_DIR)
    file(GLOB glidra_juce_configs /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if(glidra_juce_configs)
        list(GET glidra_juce_configs 0 glidra_juce_config)
        get_filename_component(JUCE_DIR ${glidra_juce_config} DIRECTORY)
        set(JUCE_DIR ${JUCE_DIR} CACHE PATH "JUCE's CMake config folder")
    endif()
endif()
