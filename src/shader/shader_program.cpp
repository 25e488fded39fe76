//  shader_program.cpp
//  Reads the two shader files, compiles and links them, and prints every failure.
#include "shader/shader_program.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <glad/gl.h>

namespace {

constexpr int logCapacity = 1024;

void printBuildError(const char* lead, const std::string& kind, const char* log) {
    std::cout << lead << kind << "\n"
              << log << "\n -- --------------------------------------------------- -- "
              << std::endl;
}

unsigned compileShader(GLenum type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexPath, const char* fragmentPath) {
    std::string vertexSource;
    std::string fragmentSource;
    std::ifstream vertexFile;
    std::ifstream fragmentFile;
    // Set before opening, so that a failed open raises at once.
    vertexFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    fragmentFile.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        vertexFile.open(vertexPath, std::ios::in);
        fragmentFile.open(fragmentPath, std::ios::in);
        std::stringstream vertexStream;
        std::stringstream fragmentStream;
        // The copy reads the file buffers directly, so an empty file or a read
        // error marks only the string stream, which raises nothing: an empty
        // file is an empty source, and a read error keeps what was copied.
        vertexStream << vertexFile.rdbuf();
        fragmentStream << fragmentFile.rdbuf();
        vertexFile.close();
        fragmentFile.close();
        // Assigned only here, so a failure anywhere leaves both sources empty.
        vertexSource = vertexStream.str();
        fragmentSource = fragmentStream.str();
    } catch (const std::ifstream::failure& failure) {
        std::cout << "ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: " << failure.what() << std::endl;
    }

    const unsigned vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    reportBuildErrors(vertex, "VERTEX");
    const unsigned fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    reportBuildErrors(fragment, "FRAGMENT");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glLinkProgram(programId);
    reportBuildErrors(programId, "PROGRAM");

    // Still attached, so they live on until the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

void ShaderProgram::use() const {
    glUseProgram(programId);
}

int ShaderProgram::uniformLocation(const char* name) const {
    return glGetUniformLocation(programId, name);
}

void ShaderProgram::reportBuildErrors(unsigned object, const std::string& kind) {
    int status = 0;
    char log[logCapacity] = "";
    if (kind == "PROGRAM") {
        glGetProgramiv(object, GL_LINK_STATUS, &status);
        if (status != 0) {
            return;
        }
        glGetProgramInfoLog(object, logCapacity, nullptr, log);
        printBuildError("ERROR::PROGRAM_LINKING_ERROR of type: ", kind, log);
        return;
    }
    glGetShaderiv(object, GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return;
    }
    glGetShaderInfoLog(object, logCapacity, nullptr, log);
    printBuildError("ERROR::SHADER_COMPILATION_ERROR of type: ", kind, log);
}
