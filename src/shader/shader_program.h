//  shader_program.h
//  One linked GL program built from a vertex and a fragment shader file.
#pragma once

#include <string>

// The constructor does all the work: it reads both files, compiles, links and
// prints every failure on standard output. A failed step leaves a program
// that simply does not work; nothing here stops the program.
class ShaderProgram {
public:
    ShaderProgram(const char* vertexPath, const char* fragmentPath);

    void use() const;
    // -1 when the program has no active uniform of that name; uploads to -1 are ignored.
    int uniformLocation(const char* name) const;

    unsigned programId;

private:
    static void reportBuildErrors(unsigned object, const std::string& kind);
};
