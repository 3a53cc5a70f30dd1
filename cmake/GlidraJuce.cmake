# JUCE is compiled exactly once, into glidra_juce, which every target of the project links.
# Project code gets its warning set and definitions through glidra_config.

find_package(JUCE CONFIG REQUIRED)
find_package(Threads REQUIRED)
if(WIN32)
    # The Windows cross build (cmake/MingwW64Toolchain.cmake): static codec archives that
    # tools/setup-windows.sh built, and the system libraries JUCE's Windows code calls.
    include(GlidraWindows)
    set(glidra_system_libraries glidra_windows_system)
else()
    find_package(PkgConfig REQUIRED)
    # Debian's JUCE ships without its bundled codecs; the system libraries stand in.
    pkg_check_modules(GLIDRA_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg flac vorbis vorbisenc vorbisfile ogg)
    pkg_check_modules(GLIDRA_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
    set(glidra_system_libraries PkgConfig::GLIDRA_CODECS PkgConfig::GLIDRA_FREETYPE)
endif()

if(GLIDRA_SANITIZE)
    # Any undefined-behaviour report ends the program (by default UBSan prints and goes on), so a test that
    # causes one fails.
    add_compile_options(-fsanitize=${GLIDRA_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${GLIDRA_SANITIZE})
endif()

add_library(glidra_juce STATIC)
target_link_libraries(glidra_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        ${glidra_system_libraries}
        Threads::Threads
        ${CMAKE_DL_LIBS})
target_compile_definitions(glidra_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STANDALONE_APPLICATION=0
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=0
        JUCE_ALSA=0
        JUCE_JACK=0
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_VST3=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
# Re-export the modules' include paths (as SYSTEM, so JUCE's own warnings stay out of our -Werror)
# and their definitions, without re-exporting their sources.
target_include_directories(glidra_juce SYSTEM INTERFACE $<TARGET_PROPERTY:glidra_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(glidra_juce INTERFACE $<TARGET_PROPERTY:glidra_juce,COMPILE_DEFINITIONS>)
set_target_properties(glidra_juce PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_options(glidra_juce PRIVATE -w)

# Settings for the project's own targets.
add_library(glidra_config INTERFACE)
target_compile_features(glidra_config INTERFACE cxx_std_20)
target_compile_options(glidra_config INTERFACE -Wall -Wextra $<$<BOOL:${GLIDRA_WERROR}>:-Werror>)
target_link_libraries(glidra_config INTERFACE glidra_juce)
