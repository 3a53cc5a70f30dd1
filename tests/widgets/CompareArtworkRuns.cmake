# Runs the artwork generator twice into fresh folders and fails unless every file is byte-identical.
# EMULATOR (wine for the Windows build, else empty) runs the generator when it is another platform's.
# A folder of this run's own under WORK_DIR: two test runs of the same build tree at once (a developer's and
# a script's) must not delete or overwrite each other's files.
# The shared parent is made here, where a folder that another run made meanwhile counts as made; the
# generator then makes only this run's folders.
file(MAKE_DIRECTORY ${WORK_DIR})
string(RANDOM LENGTH 12 run_id)
set(WORK_DIR ${WORK_DIR}/${run_id})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
foreach(run a b)
    execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${WORK_DIR}/${run} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "artwork generator failed (${result})")
    endif()
endforeach()
file(GLOB files RELATIVE ${WORK_DIR}/a ${WORK_DIR}/a/*.png)
list(LENGTH files count)
if(count LESS 10)
    message(FATAL_ERROR "expected 10 strips, found ${count}")
endif()
foreach(f ${files})
    file(SHA256 ${WORK_DIR}/a/${f} hash_a)
    file(SHA256 ${WORK_DIR}/b/${f} hash_b)
    if(NOT hash_a STREQUAL hash_b)
        message(FATAL_ERROR "${f} differs between two runs")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${count} strips identical across runs")
