//  mesh.cpp
//  Vertex and index tables of the quad and the cube, uploaded once into static buffers.
#include "scene/mesh.h"

#include <array>
#include <cstddef>
#include <iterator>

#include <glad/gl.h>

namespace {

// The quad keeps each attribute in a buffer of its own, so each column of
// its vertex table is an array of its own; row i is vertex i.
constexpr float quadPositions[][3] = {
    {0.5f, 0.5f, 0.0f},
    {0.5f, -0.5f, 0.0f},
    {-0.5f, -0.5f, 0.0f},
    {-0.5f, 0.5f, 0.0f},
};
constexpr float quadColours[][3] = {
    {1.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f},
};
// Each pair is the vertex's own x and y plus 0.5, so one copy of the texture spans the square: the
// vertex at (0.5, -0.5) gets (1, 0).
constexpr float quadTexCoords[][2] = {
    {1.0f, 1.0f},
    {1.0f, 0.0f},
    {0.0f, 0.0f},
    {0.0f, 1.0f},
};
// The triangles share the edge between vertices 1 and 3. Seen from positive z both run clockwise,
// the reverse of the cube's faces seen from outside, so culling back faces under OpenGL's default
// winding would hide this side of the quad.
constexpr GLuint quadIndices[] = {0, 1, 3, 1, 2, 3};

static_assert(sizeof quadPositions == 48 && sizeof quadColours == 48, "4 x 3 floats each");
static_assert(sizeof quadTexCoords == 32, "4 x 2 floats");
static_assert(sizeof quadIndices == 24, "two triangles");

// These bytes go to the vertex buffer as they lie in memory, so a field added or moved here also
// changes the stride and offsets that createCubeMesh passes on.
struct CubeVertex {
    float position[3];
    float colour[3];
    float texCoord[2];
};

static_assert(sizeof(CubeVertex) == 32, "8 floats, no padding");
static_assert(offsetof(CubeVertex, colour) == 12 && offsetof(CubeVertex, texCoord) == 24,
              "attributes packed in location order");

struct CornerLook {
    float colour[3];
    float texCoord[2];
};

// Corner j of every face looks the same, whichever face it is on.
constexpr CornerLook cornerLooks[4] = {
    // colour                  texcoord
    {{0.193f, 0.76f, 0.562f}, {0.0f, 1.0f}},
    {{0.031f, 0.274f, 0.019f}, {1.0f, 1.0f}},
    {{0.563f, 0.373f, 0.07f}, {1.0f, 0.0f}},
    {{0.439f, 0.992f, 0.698f}, {0.0f, 0.0f}},
};

// Corners counter-clockwise seen from outside the cube.
constexpr float facePositions[6][4][3] = {
    // corner 0             corner 1             corner 2             corner 3
    {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},      // z+
    {{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}},  // z-
    {{-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}},  // x-
    {{0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},      // x+
    {{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},      // y+
    {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},  // y-
};

// Must equal the number of rows in facePositions. A 5 here would yield 30 indices and fail the
// indexCount assertion below.
constexpr std::size_t cubeFaceCount = 6;

// Vertex 4f + j is corner j of face f.
constexpr std::array<CubeVertex, 4 * cubeFaceCount> makeCubeVertices() {
    std::array<CubeVertex, 4 * cubeFaceCount> vertices{};
    for (std::size_t face = 0; face < cubeFaceCount; ++face) {
        for (std::size_t corner = 0; corner < 4; ++corner) {
            // For example, face 2 (x-) corner 3 becomes vertex 11, at (-0.5, 0.5, -0.5) with
            // texture coordinate (0, 0).
            CubeVertex& vertex = vertices[4 * face + corner];
            for (std::size_t i = 0; i < 3; ++i) {
                vertex.position[i] = facePositions[face][corner][i];
                vertex.colour[i] = cornerLooks[corner].colour[i];
            }
            for (std::size_t i = 0; i < 2; ++i) {
                vertex.texCoord[i] = cornerLooks[corner].texCoord[i];
            }
        }
    }
    return vertices;
}

// Each face splits along its corner 0 to corner 2 diagonal, keeping the winding.
constexpr std::array<GLuint, 6 * cubeFaceCount> makeCubeIndices() {
    constexpr GLuint facePattern[6] = {0, 1, 2, 0, 2, 3};
    std::array<GLuint, 6 * cubeFaceCount> indices{};
    for (std::size_t face = 0; face < cubeFaceCount; ++face) {
        for (std::size_t i = 0; i < 6; ++i) {
            // The offset moves the pattern to the face's own four vertices: face 2 adds 8 and
            // gives 8, 9, 10, 8, 10, 11. The last face ends at 23, the last vertex.
            indices[6 * face + i] = static_cast<GLuint>(4 * face) + facePattern[i];
        }
    }
    return indices;
}

constexpr std::array<CubeVertex, 4 * cubeFaceCount> cubeVertices = makeCubeVertices();
constexpr std::array<GLuint, 6 * cubeFaceCount> cubeIndices = makeCubeIndices();

static_assert(sizeof cubeVertices == 768, "24 vertices of 32 bytes");
static_assert(sizeof cubeIndices == 144, "12 triangles");
// The draw call takes its count from the mesh types, not from these tables, so a mismatch would
// drop triangles or read past the index buffer.
static_assert(cubeIndices.size() == CubeMesh::indexCount, "what the draw asks for");
static_assert(std::size(quadIndices) == QuadMesh::indexCount, "what the draw asks for");

// Leaves the buffer bound, which describeAttribute relies on. An element buffer is recorded in the
// vertex array bound at that moment, so that array has to be bound first. OpenGL copies the data
// during the call.
void fillBuffer(GLenum target, GLuint buffer, const void* data, std::size_t size) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
}

// Reads from whatever is bound to GL_ARRAY_BUFFER at the time of the call.
void describeAttribute(GLuint location, GLint components, std::size_t stride, std::size_t offset) {
    // With a buffer bound, the last argument is a byte offset into it, not an address. The vertex
    // array remembers the buffer, so binding another one afterwards leaves this attribute alone.
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glEnableVertexAttribArray(location);
}

}  // namespace

// Needs a current OpenGL context. The caller owns the returned names and gives them back through
// releaseMeshes.
QuadMesh createQuadMesh() {
    QuadMesh mesh{};
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.positionBuffer);
    glGenBuffers(1, &mesh.colourBuffer);
    glGenBuffers(1, &mesh.texCoordBuffer);
    glGenBuffers(1, &mesh.indexBuffer);

    glBindVertexArray(mesh.vertexArray);
    fillBuffer(GL_ARRAY_BUFFER, mesh.positionBuffer, quadPositions, sizeof quadPositions);
    // The stride is one table row, 12 bytes here and 8 for the texture coordinates. Each attribute
    // must be described before the next fillBuffer call rebinds GL_ARRAY_BUFFER.
    describeAttribute(positionLocation, 3, sizeof quadPositions[0], 0);
    fillBuffer(GL_ARRAY_BUFFER, mesh.colourBuffer, quadColours, sizeof quadColours);
    describeAttribute(colourLocation, 3, sizeof quadColours[0], 0);
    fillBuffer(GL_ARRAY_BUFFER, mesh.texCoordBuffer, quadTexCoords, sizeof quadTexCoords);
    describeAttribute(texCoordLocation, 2, sizeof quadTexCoords[0], 0);
    fillBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer, quadIndices, sizeof quadIndices);
    // The vertex array is unbound while the element buffer is still attached; unbinding that
    // buffer first would detach it from the mesh.
    glBindVertexArray(0);
    return mesh;
}

CubeMesh createCubeMesh() {
    CubeMesh mesh{};
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);

    glBindVertexArray(mesh.vertexArray);
    fillBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer, cubeVertices.data(), sizeof cubeVertices);
    // All three attributes read the one buffer with a stride of 32 bytes, starting at 0, 12 and
    // 24, so vertex 1's colour begins at byte 44.
    describeAttribute(positionLocation, 3, sizeof(CubeVertex), offsetof(CubeVertex, position));
    describeAttribute(colourLocation, 3, sizeof(CubeVertex), offsetof(CubeVertex, colour));
    describeAttribute(texCoordLocation, 2, sizeof(CubeVertex), offsetof(CubeVertex, texCoord));
    fillBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer, cubeIndices.data(), sizeof cubeIndices);
    glBindVertexArray(0);
    return mesh;
}

void bindMesh(unsigned vertexArray) {
    glBindVertexArray(vertexArray);
}

// Needs the context still current. OpenGL ignores the name 0, so a mesh that was never created
// passes through harmlessly. The caller's structs keep their old names, which must not be bound or
// released again.
void releaseMeshes(const QuadMesh& quad, const CubeMesh& cube) {
    glDeleteVertexArrays(1, &quad.vertexArray);
    glDeleteBuffers(1, &quad.positionBuffer);
    glDeleteBuffers(1, &quad.colourBuffer);
    glDeleteBuffers(1, &quad.texCoordBuffer);
    glDeleteBuffers(1, &quad.indexBuffer);
    glDeleteVertexArrays(1, &cube.vertexArray);
    glDeleteBuffers(1, &cube.vertexBuffer);
    glDeleteBuffers(1, &cube.indexBuffer);
}
