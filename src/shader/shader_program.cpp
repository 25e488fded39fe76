//  shader_program.cpp
//  Reads the two shader files, compiles and links them, and prints every failure.
#include "shader/shader_program.h"

#include <cstdio>
#include <string>

#include <glad/gl.h>

#include "files/data_file.h"
#include "shader/open_failure.h"

namespace {

// The constructor runs straight through reading, compiling and linking, and asks reportBuildErrors
// after each compile and after the link. No failure ends that run: after a failed read both
// sources are empty and still go to the compiler, so one missing file can bring further messages.
// A GL context must be current before construction, and the other methods work on the programId
// stored there.
constexpr int logCapacity = 1024;
constexpr int maxShaderMebibytes = 4;
constexpr std::size_t maxShaderBytes = std::size_t{maxShaderMebibytes} << 20;

// A file that cannot be opened is reported in the stream library's words, the
// text this message is fixed to; the library has no words for the other failures.
std::string failureText(DataFileRead result) {
    // The constructor asks only about results other than done, so default stands for the remaining
    // read failures.
    switch (result) {
        case DataFileRead::cannotOpen:
            return openFailureText();
        case DataFileRead::notRegularFile:
            return "not a regular file";
        case DataFileRead::tooLarge:
            return "larger than " + std::to_string(maxShaderMebibytes) + " MiB";
        default:
            return "read error";
    }
}

void printBuildError(const char* lead, const std::string& kind, const char* log) {
    std::printf("%s%s\n%s\n -- --------------------------------------------------- -- \n", lead,
                kind.c_str(), log);
    std::fflush(stdout);
}

unsigned compileShader(GLenum type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    // With null for the lengths, GL reads up to the terminating zero, so a zero byte inside a file
    // would end its source there. GL copies the text during this call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexPath, const char* fragmentPath) {
    std::string vertexSource;
    std::string fragmentSource;
    // The second file is read only if the first succeeded, so result holds the first failure and
    // one message is printed.
    DataFileRead result = readDataFile(vertexPath, maxShaderBytes, vertexSource);
    if (result == DataFileRead::done) {
        result = readDataFile(fragmentPath, maxShaderBytes, fragmentSource);
    }
    if (result != DataFileRead::done) {
        // Neither source is kept when either file fails.
        vertexSource.clear();
        fragmentSource.clear();
        std::printf("ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: %s\n", failureText(result).c_str());
        std::fflush(stdout);
    }

    const unsigned vertex = compileShader(GL_VERTEX_SHADER, vertexSource);
    reportBuildErrors(vertex, "VERTEX");
    const unsigned fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    reportBuildErrors(fragment, "FRAGMENT");

    programId = glCreateProgram();
    glAttachShader(programId, vertex);
    glAttachShader(programId, fragment);
    glLinkProgram(programId);
    // The link is tried even after a failed compile, which then gives a PROGRAM message on top of
    // the shader's own.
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

// kind is both printed and used to choose the query: "PROGRAM" asks for the link status, any other
// text for a shader's compile status. A log longer than 1023 characters is cut to leave room for
// the terminating zero.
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
