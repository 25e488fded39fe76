# Runs emscripten's file packager, and shows what it says only when it fails:
# on success it says only what the program's link flags already do.
#   cmake -DPACKAGER=... -DOUTPUT_DIR=... -DSOURCE_DIR=... -DFILES=a;b -P pack_data.cmake
set(preload)
foreach(file ${FILES})
    list(APPEND preload ${SOURCE_DIR}/${file}@${file})
endforeach()
execute_process(
    COMMAND python3 ${PACKAGER} ${OUTPUT_DIR}/pelvarin.data --no-node --preload ${preload}
        --js-output=${OUTPUT_DIR}/pelvarin-data.js
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${output}")
endif()
