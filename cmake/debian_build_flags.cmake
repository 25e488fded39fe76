# Included right after project() by the package preset (CMAKE_PROJECT_INCLUDE):
# Debian's hardening flags (fortify, stack protector, relro, bindnow, PIE) and
# those for reproducible builds (build paths mapped away, no __DATE__) as
# dpkg-buildflags gives them, on top of the build type's own.
# A cross build asks for the flags of its target (PELVARIN_DEBIAN_ARCHITECTURE,
# from the toolchain file).
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(host_architecture)
if(PELVARIN_DEBIAN_ARCHITECTURE)
    set(host_architecture DEB_HOST_ARCH=${PELVARIN_DEBIAN_ARCHITECTURE})
endif()
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # Run from the source folder, whose path the prefix map then keeps out of the binary.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=+all"
                ${host_architecture}
                ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE PELVARIN_DEB_${kind}
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_C_FLAGS " ${PELVARIN_DEB_CPPFLAGS} ${PELVARIN_DEB_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${PELVARIN_DEB_CPPFLAGS} ${PELVARIN_DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${PELVARIN_DEB_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${PELVARIN_DEB_LDFLAGS}")
