# Runs emscripten's file packager, and shows what it says only when it fails:
# on success it says only what the program's link flags already do.
#   cmake -DPACKAGER=... -DOUTPUT_DIR=... -DSOURCE_DIR=... -DFILES=a;b -P pack_data.cmake
set(preload)
foreach(file ${FILES})
    list(APPEND preload ${SOURCE_DIR}/${file}@${file})
endforeach()
# Run in OUTPUT_DIR: the loader names the package by the path it was written
# to, which is then the same wherever the build lies.
execute_process(
    COMMAND python3 ${PACKAGER} pelvarin.data --no-node --preload ${preload}
        --js-output=pelvarin-data.js
    WORKING_DIRECTORY ${OUTPUT_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${output}")
endif()
