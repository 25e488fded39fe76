# Included by sanitizers.cmake in the AddressSanitizer build with tests:
# links keep_gl_driver.c into every target made after this point, and libGL
# into every executable, so that the GL libraries stay mapped after
# glfwTerminate and LeakSanitizer still sees the memory their globals hold.
# Mesa's drivers are one file under several names, so keeping one keeps them
# all; on Wayland, Mesa's EGL library is unloaded at exit too.
set(kept_libraries)
find_file(PELVARIN_GL_DRIVER swrast_dri.so
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
find_file(PELVARIN_EGL_DRIVER libEGL_mesa.so.0
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib NO_DEFAULT_PATH)
foreach(library PELVARIN_GL_DRIVER PELVARIN_EGL_DRIVER)
    if(${library})
        string(APPEND kept_libraries "\"${${library}}\",")
    endif()
endforeach()
if(PELVARIN_GL_DRIVER)
    add_library(pelvarin_keep_gl_driver OBJECT ${PROJECT_SOURCE_DIR}/tests/sanitizer/keep_gl_driver.c)
    target_compile_definitions(pelvarin_keep_gl_driver PRIVATE
        PELVARIN_KEPT_LIBRARIES=${kept_libraries})
    set_target_properties(pelvarin_keep_gl_driver PROPERTIES POSITION_INDEPENDENT_CODE ON)
    link_libraries(pelvarin_keep_gl_driver ${CMAKE_DL_LIBS})
else()
    message(WARNING "no Mesa driver found: LeakSanitizer may report its memory at exit")
endif()
# Linked though nothing calls into it: GLFW loads libGL itself, and unloads it
# at glfwTerminate.
add_link_options(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--push-state,--no-as-needed,-lGL,--pop-state>")
