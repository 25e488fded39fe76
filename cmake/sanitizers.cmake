# Builds every target made after this point with the sanitizers that
# PELVARIN_SANITIZE names, and with libFuzzer's coverage instrumentation
# when the fuzzers are built: everything a fuzzer links is instrumented,
# and only the fuzzer itself links libFuzzer's main (fuzz/CMakeLists.txt).
set(sanitizers ${PELVARIN_SANITIZE})
if(PELVARIN_BUILD_FUZZERS)
    list(PREPEND sanitizers fuzzer-no-link)
endif()
if(NOT sanitizers)
    return()
endif()
list(JOIN sanitizers "," sanitizer_list)
add_compile_options(-fsanitize=${sanitizer_list} -fno-omit-frame-pointer)
add_link_options(-fsanitize=${sanitizer_list})
if("undefined" IN_LIST PELVARIN_SANITIZE)
    # Undefined behaviour stops the program at its first report.
    add_compile_options(-fno-sanitize-recover=undefined)
    if(PELVARIN_BUILD_FUZZERS)
        # Except signed overflow, the one check fuzz/ubsan.supp can let pass.
        add_compile_options(-fsanitize-recover=signed-integer-overflow)
    endif()
endif()
if("memory" IN_LIST PELVARIN_SANITIZE)
    add_compile_options(-fsanitize-memory-track-origins=2)
endif()
if("address" IN_LIST PELVARIN_SANITIZE AND PELVARIN_BUILD_TESTS)
    # The test programs end with glfwTerminate, which unloads the GL driver
    # before LeakSanitizer looks at the heap.
    include(${CMAKE_CURRENT_LIST_DIR}/keep_gl_driver.cmake)
endif()
