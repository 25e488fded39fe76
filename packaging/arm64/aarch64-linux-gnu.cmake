# Cross-compiling for 64-bit Arm Linux with Debian's aarch64-linux-gnu
# compilers, against the arm64 packages scripts/sysroot-arm64 unpacks into
# build-arm64/sysroot; its programs run under qemu-user with that sysroot as
# the guest's root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Debian's name for the architecture, for dpkg-buildflags and the package.
set(PELVARIN_DEBIAN_ARCHITECTURE arm64)
get_filename_component(PELVARIN_ARM64_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../../build-arm64/sysroot ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH ${PELVARIN_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler brings its own C and C++ libraries; the sysroot's libraries
# find the ones they depend on there.
foreach(dir lib usr/lib)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${PELVARIN_ARM64_SYSROOT}/${dir}/aarch64-linux-gnu")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${PELVARIN_ARM64_SYSROOT}/${dir}/aarch64-linux-gnu")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${PELVARIN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${PELVARIN_ARM64_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${PELVARIN_ARM64_SYSROOT})
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${PELVARIN_ARM64_SYSROOT})
