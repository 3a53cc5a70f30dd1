# The Windows x64 branch of the build (mingw-w64, see cmake/MingwW64Toolchain.cmake): the codec
# archives that tools/setup-windows.sh cross-built, the system libraries JUCE's Windows code calls,
# and the options every target needs. Included by GlidraJuce.cmake; it defines glidra_windows_system,
# which glidra_juce links PUBLIC.

if(NOT MINGW)
    message(FATAL_ERROR "The Windows build is a mingw-w64 cross build: configure it with "
                        "-DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake (tools/build-windows.sh does).")
endif()

# JUCE's GUI module alone has more sections than a plain COFF object can number.
add_compile_options(-Wa,-mbig-obj)
# Every program and the plug-in carry the C++ run-time, libgcc and winpthread inside, so that they
# import system DLLs only (a host has no mingw run-time beside it).
add_link_options(-static)

# Order matters for static archives: each before what it uses.
set(glidra_codec_archives png16 jpeg FLAC vorbisfile vorbisenc vorbis ogg z)
set(glidra_codec_paths)
foreach(name ${glidra_codec_archives})
    find_library(GLIDRA_WIN_LIB_${name} NAMES ${name} REQUIRED)
    list(APPEND glidra_codec_paths ${GLIDRA_WIN_LIB_${name}})
endforeach()
find_path(GLIDRA_WIN_CODEC_INCLUDE jpeglib.h REQUIRED
          DOC "Headers of the cross-built codecs (run tools/setup-windows.sh)")

add_library(glidra_windows_system INTERFACE)
target_include_directories(glidra_windows_system SYSTEM INTERFACE ${GLIDRA_WIN_CODEC_INCLUDE})
target_link_libraries(glidra_windows_system INTERFACE
    ${glidra_codec_paths}
    uuid wsock32 wininet version ole32 ws2_32 oleaut32 imm32 comdlg32 shlwapi rpcrt4 winmm dxgi gdi32)
target_compile_definitions(glidra_windows_system INTERFACE
    # The codecs are static archives, not DLLs.
    FLAC__NO_DLL
    # No Steinberg ASIO headers here; the plug-in opens no audio device anyway.
    JUCE_ASIO=0)
