# glidra_folder_library(<target> <dir> [DEPS ...]): a static library of every .cpp directly in <dir>,
# with <dir>'s parent on the include path. Folders that several people fill at once use it so that a new
# file needs no CMake edit.
function(glidra_folder_library target dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC glidra_config ${ARG_DEPS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE glidra_config ${ARG_DEPS})
    endif()
endfunction()
