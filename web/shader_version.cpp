//  shader_version.cpp
//  The shader files are written for desktop GLSL 3.30; WebGL 2 compiles GLSL
//  ES 3.00, which also needs a float precision. The version line is swapped
//  for both, and #line keeps the file's own line numbers in the driver's log.
#include <glad/web_gl.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* desktopVersion = "#version 330 core";
constexpr const char* webVersion = "#version 300 es\nprecision highp float;\n#line 2";

}  // namespace

extern "C" void webShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                                const GLint* lengths) {
    // The program hands one NUL-terminated source; anything else goes as it is.
    const std::size_t versionLength = std::strlen(desktopVersion);
    const bool desktopSource = count == 1 && lengths == nullptr &&
                               std::strncmp(strings[0], desktopVersion, versionLength) == 0 &&
                               std::strchr("\r\n", strings[0][versionLength]) != nullptr;
    if (!desktopSource) {
        glShaderSource(shader, count, strings, lengths);
        return;
    }
    const std::string source = webVersion + std::string(strings[0] + versionLength);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
}
