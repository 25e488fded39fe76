# Read by cpack before it makes the Debian package (CPACK_PROJECT_CONFIG_FILE).
# The Depends are dpkg-shlibdeps' own, as Debian's packages get theirs, but
# the GLFW it names may be either of Debian's builds: libglfw3-wayland is the
# same library with the same soname, and conflicts with libglfw3.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
# dpkg-shlibdeps reads debian/control in the folder it runs in.
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(WRITE ${work}/debian/control "")
# A cross build's libraries and their symbols files are in its sysroot, a
# package tree of the target's architecture (scripts/sysroot-arm64).
set(shlibdeps dpkg-shlibdeps)
if(CPACK_PELVARIN_SYSROOT)
    set(shlibdeps ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
        dpkg-shlibdeps -S${CPACK_PELVARIN_SYSROOT})
endif()
execute_process(
    COMMAND ${shlibdeps} -O ${CPACK_PELVARIN_PROGRAM}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE depends
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps found no Depends for ${CPACK_PELVARIN_PROGRAM}: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
string(REGEX REPLACE "(^|, )libglfw3( \\([^)]*\\))?(,|$)" "\\1libglfw3\\2 | libglfw3-wayland\\2\\3"
       depends "${depends}")
if(NOT depends MATCHES "libglfw3-wayland")
    message(FATAL_ERROR "dpkg-shlibdeps named no libglfw3 among the Depends: ${depends}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
