//  mesh_test.cpp
//  The meshes as the driver holds them: every buffer read back and compared
//  with the design tables, the vertex array state queried, the names released.
#include <cstdint>
#include <set>
#include <vector>

#include "scene/mesh_fixture.h"

namespace {

// The mesh tables typed out a second time, so a slip in the program's own tables
// shows up here instead of being copied.
const std::vector<float> quadPositions = {0.5f,  0.5f,  0.0f, 0.5f,  -0.5f, 0.0f,
                                          -0.5f, -0.5f, 0.0f, -0.5f, 0.5f,  0.0f};
// One red, green, blue triple per vertex, in the order of the positions.
const std::vector<float> quadColours = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                        0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
// Each pair is the vertex's x and y plus 0.5, so (0.5, -0.5) gets (1, 0). The v coordinate grows
// upwards here, while on the cube's side faces the lower vertices have v = 1.
const std::vector<float> quadTexCoords = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
// The two triangles share the diagonal between vertices 1 and 3.
const std::vector<GLuint> quadIndices = {0, 1, 3, 1, 2, 3};

// Four vertices per face make 24, not the cube's 8 corners, because a corner needs different
// colours and texture coordinates on different faces. Corner (-0.5, -0.5, -0.5), for example,
// appears as vertices 5, 8 and 20. The four colour and texture rows repeat unchanged on each face.
const std::vector<float> cubeVertices = {
    // position          colour                  texcoord
    -0.5f, -0.5f, 0.5f,  0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    0.5f,  -0.5f, 0.5f,  0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    0.5f,  0.5f,  0.5f,  0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    -0.5f, 0.5f,  0.5f,  0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
    0.5f,  -0.5f, -0.5f, 0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    -0.5f, -0.5f, -0.5f, 0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    -0.5f, 0.5f,  -0.5f, 0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    0.5f,  0.5f,  -0.5f, 0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
    -0.5f, -0.5f, -0.5f, 0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    -0.5f, -0.5f, 0.5f,  0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    -0.5f, 0.5f,  0.5f,  0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    -0.5f, 0.5f,  -0.5f, 0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
    0.5f,  -0.5f, 0.5f,  0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    0.5f,  -0.5f, -0.5f, 0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    0.5f,  0.5f,  -0.5f, 0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    0.5f,  0.5f,  0.5f,  0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
    -0.5f, 0.5f,  0.5f,  0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    0.5f,  0.5f,  0.5f,  0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    0.5f,  0.5f,  -0.5f, 0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    -0.5f, 0.5f,  -0.5f, 0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
    -0.5f, -0.5f, -0.5f, 0.193f, 0.76f,  0.562f, 0.0f, 1.0f,  //
    0.5f,  -0.5f, -0.5f, 0.031f, 0.274f, 0.019f, 1.0f, 1.0f,  //
    0.5f,  -0.5f, 0.5f,  0.563f, 0.373f, 0.07f,  1.0f, 0.0f,  //
    -0.5f, -0.5f, 0.5f,  0.439f, 0.992f, 0.698f, 0.0f, 0.0f,  //
};
// Face f uses 4f, 4f + 1, 4f + 2 and then 4f, 4f + 2, 4f + 3, so a face never refers to another
// face's vertices.
const std::vector<GLuint> cubeIndices = {
    0,  1,  2,  0,  2,  3,   //
    4,  5,  6,  4,  6,  7,   //
    8,  9,  10, 8,  10, 11,  //
    12, 13, 14, 12, 14, 15,  //
    16, 17, 18, 16, 18, 19,  //
    20, 21, 22, 20, 22, 23,  //
};

// Uses the copy-read target, like the fixture's readers, so the array and element buffer bindings
// under test stay as they are. Zero is not a valid usage value, so a failed query cannot match the
// expected one.
GLint bufferUsage(GLuint buffer) {
    GLint usage = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_USAGE, &usage);
    return usage;
}

// Expected state of one vertex attribute. The size counts components, while stride and offset are
// in bytes, as GL reports them.
struct Attribute {
    GLuint location;
    GLint size;
    GLint stride;
    std::uintptr_t offset;
    GLuint buffer;
};

// Reads from whichever vertex array is bound, so the caller has to bind the right one first. The
// result stays -1 if the query fails, which matches none of the expected values.
GLint attributeState(GLuint location, GLenum name) {
    GLint value = -1;
    glGetVertexAttribiv(location, name, &value);
    return value;
}

// Checks the given locations and that no other location is enabled.
void expectVertexArrayState(GLuint vertexArray, const std::vector<Attribute>& attributes,
                            GLuint indexBuffer) {
    // The attribute and element buffer queries below all refer to the bound vertex array, so it
    // must stay bound until the last of them is done.
    glBindVertexArray(vertexArray);
    for (const Attribute& expected : attributes) {
        SCOPED_TRACE(testing::Message() << "location " << expected.location);
        const GLuint location = expected.location;
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), expected.size);
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), expected.stride);
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
        // Each attribute remembers the buffer that was bound to GL_ARRAY_BUFFER when its pointer
        // was set, so this catches a pointer set while the wrong buffer was bound.
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(expected.buffer));
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // With a buffer behind the attribute, the pointer GL returns is really a byte offset into
        // it, hence the comparison as an integer.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), expected.offset);
    }
    // Starting at 3 relies on the callers listing exactly locations 0, 1 and 2. A stray enabled
    // location beyond those would make draws fetch data nobody supplied.
    for (GLuint location = 3; location < static_cast<GLuint>(integerState(GL_MAX_VERTEX_ATTRIBS));
         ++location) {
        EXPECT_EQ(attributeState(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE)
            << "location " << location;
    }
    // The element buffer binding belongs to the vertex array, so it has to be read before the
    // array is unbound on the next line.
    EXPECT_EQ(integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(indexBuffer));
    glBindVertexArray(0);
}

}  // namespace

TEST_F(Meshes, BuffersHoldTheVertexAndIndexTables) {
    const struct {
        const char* name;
        GLuint buffer;
        // Each case fills either floats or indices and leaves the other empty; that choice decides
        // how the buffer is read back.
        std::vector<float> floats;
        std::vector<GLuint> indices;
    } cases[] = {
        {"quad positions", quad.positionBuffer, quadPositions, {}},
        {"quad colours", quad.colourBuffer, quadColours, {}},
        {"quad texture coordinates", quad.texCoordBuffer, quadTexCoords, {}},
        {"quad indices", quad.indexBuffer, {}, quadIndices},
        {"cube vertices", cube.vertexBuffer, cubeVertices, {}},
        {"cube indices", cube.indexBuffer, {}, cubeIndices},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One of the two terms is zero. The cube's vertices take 192 * 4 = 768 bytes and its
        // indices 36 * 4 = 144. Checking the size separately also catches a trailing partial
        // element, which readBuffer's division would drop.
        const std::size_t bytes =
            c.floats.size() * sizeof(float) + c.indices.size() * sizeof(GLuint);
        EXPECT_EQ(bufferSize(c.buffer), static_cast<GLint>(bytes));
        EXPECT_EQ(bufferUsage(c.buffer), GL_STATIC_DRAW);
        if (c.indices.empty()) {
            EXPECT_EQ(readBuffer<float>(c.buffer), c.floats);
        } else {
            EXPECT_EQ(readBuffer<GLuint>(c.buffer), c.indices);
        }
    }
}

TEST_F(Meshes, QuadVertexArrayReadsOneBufferPerAttribute) {
    // Each row gives location, components, stride, offset and buffer. The buffers are tightly
    // packed: 12 bytes for three floats, 8 for two.
    expectVertexArrayState(quad.vertexArray,
                           {{0, 3, 12, 0, quad.positionBuffer},
                            {1, 3, 12, 0, quad.colourBuffer},
                            {2, 2, 8, 0, quad.texCoordBuffer}},
                           quad.indexBuffer);
}

TEST_F(Meshes, CubeVertexArrayReadsTheInterleavedBuffer) {
    // All three attributes share one buffer with a stride of 8 floats, 32 bytes. Colour starts
    // after 3 floats at byte 12, the texture coordinates after 6 at byte 24.
    expectVertexArrayState(cube.vertexArray,
                           {{0, 3, 32, 0, cube.vertexBuffer},
                            {1, 3, 32, 12, cube.vertexBuffer},
                            {2, 2, 32, 24, cube.vertexBuffer}},
                           cube.indexBuffer);
}

TEST_F(Meshes, CreationUnbindsTheVertexArrayButLeavesTheArrayBuffer) {
    // These bindings were recorded by the fixture straight after each mesh was created, before a
    // later call could change them.
    EXPECT_EQ(vertexArrayAfterQuad, 0);
    EXPECT_EQ(vertexArrayAfterCube, 0);
    // GL_ARRAY_BUFFER is not part of a vertex array's state, so unbinding the array leaves the
    // last buffer bound there in place.
    EXPECT_EQ(arrayBufferAfterQuad, static_cast<GLint>(quad.texCoordBuffer));
    EXPECT_EQ(arrayBufferAfterCube, static_cast<GLint>(cube.vertexBuffer));
}

TEST_F(Meshes, BindingSelectsTheVertexArrayAndItsIndices) {
    bindMesh(cube.vertexArray);
    EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(cube.vertexArray));
    // Binding the vertex array alone must bring back its index buffer, which is what lets a draw
    // follow without binding one.
    EXPECT_EQ(integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(cube.indexBuffer));
    bindMesh(0);
}

TEST_F(Meshes, ReleaseDeletesEveryName) {
    // The names are copied out first, so the checks after the release do not depend on what it
    // leaves in the two structs.
    const std::vector<GLuint> vertexArrays = {quad.vertexArray, cube.vertexArray};
    const std::vector<GLuint> buffers = {quad.positionBuffer, quad.colourBuffer,
                                         quad.texCoordBuffer, quad.indexBuffer,
                                         cube.vertexBuffer,   cube.indexBuffer};
    // Six distinct names are required; if two members shared a buffer, the checks below would test
    // one name twice without showing it.
    EXPECT_EQ(std::set<GLuint>(buffers.begin(), buffers.end()).size(), buffers.size());
    for (GLuint name : vertexArrays) {
        // GL reports a generated name as a vertex array or buffer only once it has been bound, so
        // this also shows that creation got beyond generating names.
        EXPECT_TRUE(glIsVertexArray(name)) << name;
    }
    for (GLuint name : buffers) {
        EXPECT_TRUE(glIsBuffer(name)) << name;
    }
    releaseMeshes(quad, cube);
    // Keeps TearDown from releasing the same names a second time.
    released = true;
    for (GLuint name : vertexArrays) {
        EXPECT_FALSE(glIsVertexArray(name)) << name;
    }
    for (GLuint name : buffers) {
        EXPECT_FALSE(glIsBuffer(name)) << name;
    }
}
