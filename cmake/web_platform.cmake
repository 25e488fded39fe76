# What the program builds on in the browser: emscripten's own GLFW and
# OpenGL ES 3.0 (the API of WebGL 2) behind a glad/gl.h of its own
# (web/gl_redirect.h), and stb's headers from Debian's libstb-dev.
# A file's read catches a failed allocation, as on the desktop: emscripten
# otherwise compiles every catch away, and a throw ends the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(glfw INTERFACE)
target_compile_definitions(glfw INTERFACE GLFW_INCLUDE_NONE)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)

# Outside emscripten's own system root, where CMake would otherwise look alone.
find_path(STB_INCLUDE_DIRS stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The glad target the program links: the browser's versions of the desktop
# calls WebGL 2 has not, and the loader's header where the desktop build's
# would be generated.
function(pelvarin_web_loader)
    configure_file(${PROJECT_SOURCE_DIR}/web/gl_redirect.h ${GLAD_DIR}/include/glad/gl.h COPYONLY)
    add_library(pelvarin_web_gl STATIC ${PROJECT_SOURCE_DIR}/web/wireframe.cpp
        ${PROJECT_SOURCE_DIR}/web/shader_version.cpp)
    target_include_directories(pelvarin_web_gl PUBLIC ${PROJECT_SOURCE_DIR}/web/include)
    target_include_directories(pelvarin_web_gl SYSTEM PUBLIC ${GLAD_DIR}/include)
    pelvarin_warnings(pelvarin_web_gl)

    add_library(glad INTERFACE)
    target_link_libraries(glad INTERFACE pelvarin_web_gl)
endfunction()
