//  driver_logs.cpp
//  What the driver says about a pair of shader sources: compiles each in the
//  program's own context, opened hidden by the shell's window opener, links
//  the two, and prints for each of the three steps a line "STEP STATUS
//  LENGTH" and then the LENGTH bytes of its whole log, so that a test can
//  expect the driver's own words. With --max-texture-size it prints the
//  context's GL_MAX_TEXTURE_SIZE instead.
//  Usage: driver_logs VERTEX_FILE FRAGMENT_FILE | driver_logs --max-texture-size
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/program_window.h"

namespace {

// The file's bytes; a source reaches the driver up to its first NUL.
std::optional<std::string> readWhole(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        return std::nullopt;
    }
    return bytes;
}

// Prints STEP's line and log for a shader or a program: GET reads its status
// (STATUS_NAME) and log length, GET_LOG its log.
void printLog(const char* step, unsigned object, GLenum statusName, PFNGLGETSHADERIVPROC get,
              PFNGLGETSHADERINFOLOGPROC getLog) {
    int status = 0;
    int length = 0;
    get(object, statusName, &status);
    get(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(length > 0 ? static_cast<std::size_t>(length) : 1);
    getLog(object, length, nullptr, log.data());
    std::printf("%s %d %d\n", step, status, length > 0 ? length - 1 : 0);
    if (length > 0) {
        std::fwrite(log.data(), 1, static_cast<std::size_t>(length) - 1, stdout);
    }
}

unsigned compile(GLenum type, const std::string& source, const char* step) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    printLog(step, shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    return shader;
}

void link(unsigned vertex, unsigned fragment) {
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    printLog("PROGRAM", program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
}

bool openContext() {
    const StartUpFailure failure = openProgramWindow(WindowVisibility::hidden).failure;
    if (failure != StartUpFailure::none) {
        std::fprintf(stderr, "driver_logs: %s\n", describeStartUpFailure(failure));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--max-texture-size") == 0) {
        if (!openContext()) {
            return 1;
        }
        int size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        std::printf("%d\n", size);
        glfwTerminate();
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: driver_logs VERTEX_FILE FRAGMENT_FILE | driver_logs --max-texture-size\n");
        return 2;
    }
    const std::optional<std::string> vertexSource = readWhole(argv[1]);
    const std::optional<std::string> fragmentSource = readWhole(argv[2]);
    if (!vertexSource || !fragmentSource) {
        std::fprintf(stderr, "driver_logs: cannot read the sources\n");
        return 1;
    }
    if (!openContext()) {
        return 1;
    }
    const unsigned vertex = compile(GL_VERTEX_SHADER, *vertexSource, "VERTEX");
    const unsigned fragment = compile(GL_FRAGMENT_SHADER, *fragmentSource, "FRAGMENT");
    link(vertex, fragment);
    glfwTerminate();
    return 0;
}
