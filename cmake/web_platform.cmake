# What the program builds on in the browser: emscripten's own GLFW, stb's
# headers from Debian's libstb-dev, and a loader for OpenGL ES 3.0, the API
# of WebGL 2, behind a glad/gl.h of its own (web/gl_redirect.h).
# The shader loader catches the stream library's own failure, and a file's
# read a failed allocation, as on the desktop: emscripten otherwise compiles
# every catch away, and a throw ends the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(glfw INTERFACE)
target_compile_definitions(glfw INTERFACE GLFW_INCLUDE_NONE)
target_link_options(glfw INTERFACE -sUSE_GLFW=3)

# Outside emscripten's own system root, where CMake would otherwise look alone.
find_path(STB_INCLUDE_DIRS stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The glad target the program links: the generated GLES loader and the
# browser's versions of the desktop calls it has not.
function(pelvarin_web_loader)
    add_custom_command(
        OUTPUT ${GLAD_DIR}/src/gles2.c ${GLAD_DIR}/include/glad/gles2.h
        COMMAND ${GLAD_GENERATOR} --quiet --reproducible --api gles2=3.0 --extensions=
            --out-path ${GLAD_DIR} c
        COMMENT "Generating the OpenGL ES 3.0 loader"
        VERBATIM)
    # Where the desktop build's loader header would be generated.
    configure_file(${PROJECT_SOURCE_DIR}/web/gl_redirect.h ${GLAD_DIR}/include/glad/gl.h COPYONLY)
    add_library(glad_gles2 STATIC ${GLAD_DIR}/src/gles2.c)
    target_include_directories(glad_gles2 SYSTEM PUBLIC ${GLAD_DIR}/include)

    add_library(pelvarin_web_gl STATIC ${PROJECT_SOURCE_DIR}/web/wireframe.cpp
        ${PROJECT_SOURCE_DIR}/web/shader_version.cpp)
    target_include_directories(pelvarin_web_gl PUBLIC ${PROJECT_SOURCE_DIR}/web/include)
    target_link_libraries(pelvarin_web_gl PUBLIC glad_gles2)
    pelvarin_warnings(pelvarin_web_gl)

    add_library(glad INTERFACE)
    target_link_libraries(glad INTERFACE pelvarin_web_gl)
endfunction()
