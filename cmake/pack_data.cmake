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

# The packager names the package by a random UUID, which only its preload
# cache, not used here, reads: one made from the package's bytes keeps the
# loader the same for the same files, build after build.
file(SHA256 ${OUTPUT_DIR}/pelvarin.data digest)
string(UUID uuid NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME ${digest} TYPE SHA1)
file(READ ${OUTPUT_DIR}/pelvarin-data.js loader)
set(named "\"package_uuid\": \"[0-9a-f-]+\"")
string(REGEX MATCHALL "${named}" names "${loader}")
list(LENGTH names count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the packager's loader names its package ${count} times, not once")
endif()
string(REGEX REPLACE "${named}" "\"package_uuid\": \"${uuid}\"" loader "${loader}")
file(WRITE ${OUTPUT_DIR}/pelvarin-data.js "${loader}")
