//  mesh_fixture.h
//  Both meshes created fresh for each test, and reading GL state back from the driver.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <glad/gl.h>

#include "scene/mesh.h"
#include "support/gl_context.h"

inline GLint bufferSize(GLuint buffer) {
    GLint size = -1;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    return size;
}

// The whole store, as the driver keeps it; bound to the copy-read target so
// no vertex array's state is touched.
template <typename T>
std::vector<T> readBuffer(GLuint buffer) {
    const GLint size = bufferSize(buffer);
    std::vector<T> contents(static_cast<std::size_t>(size) / sizeof(T));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, contents.data());
    return contents;
}

inline GLint integerState(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class Meshes : public testing::Test {
protected:
    void SetUp() override {
        drainGlErrors();
        quad = createQuadMesh();
        vertexArrayAfterQuad = integerState(GL_VERTEX_ARRAY_BINDING);
        arrayBufferAfterQuad = integerState(GL_ARRAY_BUFFER_BINDING);
        cube = createCubeMesh();
        vertexArrayAfterCube = integerState(GL_VERTEX_ARRAY_BINDING);
        arrayBufferAfterCube = integerState(GL_ARRAY_BUFFER_BINDING);
    }

    void TearDown() override {
        if (!released) {
            releaseMeshes(quad, cube);
        }
        EXPECT_EQ(drainGlErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }

    QuadMesh quad{};
    CubeMesh cube{};
    GLint vertexArrayAfterQuad = -1;
    GLint arrayBufferAfterQuad = -1;
    GLint vertexArrayAfterCube = -1;
    GLint arrayBufferAfterCube = -1;
    bool released = false;
};
