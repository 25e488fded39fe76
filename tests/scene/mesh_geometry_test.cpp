//  mesh_geometry_test.cpp
//  The uploaded meshes as geometry: winding seen from outside, texture
//  corners per face, and what an indexed draw of each actually covers.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "scene/mesh_fixture.h"
#include "support/offscreen_target.h"

namespace {

// Checks the uploaded meshes as shapes and not as lists of numbers. Vertices and indices are read
// back from the driver through the fixture, turned into corner positions, and judged by the cross
// product of each triangle and by the texture corners of each face. The last test draws both
// meshes with a minimal shader into an offscreen target and counts the pixels that differ from the
// expected square. Buffer sizes and the largest index are asserted before indices are followed,
// since the lookups do no bounds checks.
constexpr std::size_t cubeStride = 8;  // floats per interleaved vertex

// Outward unit normal of each cube face, in buffer order.
constexpr float faceNormals[6][3] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0},
                                     {1, 0, 0}, {0, 1, 0},  {0, -1, 0}};

struct Vec {
    float x, y, z;
};

// The position is the first three floats of a vertex, and stride counts floats, not bytes: index 5
// with stride 8 starts at float 40. The caller must have checked the index against the buffer's
// size.
Vec positionAt(const std::vector<float>& vertices, GLuint index, std::size_t stride) {
    const float* p = &vertices[index * stride];
    return {p[0], p[1], p[2]};
}

// (b - a) x (c - a): points to the side from which a, b, c run counter-clockwise.
Vec triangleNormal(Vec a, Vec b, Vec c) {
    // For cube corners (-0.5, -0.5, 0.5), (0.5, -0.5, 0.5), (0.5, 0.5, 0.5), u is (1, 0, 0) and v
    // is (1, 1, 0), giving (0, 0, 1). Swapping two corners flips the sign.
    const Vec u{b.x - a.x, b.y - a.y, b.z - a.z};
    const Vec v{c.x - a.x, c.y - a.y, c.z - a.z};
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failed compile marks the test as failed but does not stop it; the shader name is still
    // returned, and the caller has to delete it.
    EXPECT_EQ(compiled, GL_TRUE);
    return shader;
}

// Positions straight to clip space, every fragment white.
GLuint buildFlatProgram() {
    // Location 0 must agree with the attribute location at which both meshes supply their
    // positions.
    const GLuint vertex = compileShader(GL_VERTEX_SHADER,
                                        "#version 330 core\n"
                                        "layout (location = 0) in vec3 position;\n"
                                        "void main() { gl_Position = vec4(position, 1.0); }\n");
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER,
                                          "#version 330 core\n"
                                          "out vec4 colour;\n"
                                          "void main() { colour = vec4(1.0); }\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Attached shaders are only flagged by this call; they go away with the program, so the caller
    // has just one name to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

}  // namespace

TEST_F(Meshes, CubeFacesRunCounterClockwiseFromOutside) {
    const std::vector<float> vertices = readBuffer<float>(cube.vertexBuffer);
    const std::vector<GLuint> indices = readBuffer<GLuint>(cube.indexBuffer);
    ASSERT_EQ(vertices.size(), 24 * cubeStride);
    ASSERT_EQ(indices.size(), 36u);
    // Has to come before positionAt, which would otherwise read past the end of the vector. The
    // size check above also ensures that max_element has something to point at.
    ASSERT_LT(*std::max_element(indices.begin(), indices.end()), 24u);
    for (std::size_t triangle = 0; triangle < 12; ++triangle) {
        SCOPED_TRACE(testing::Message() << "triangle " << triangle);
        // Two consecutive triangles form a face, so triangle 7 belongs to face 3, whose normal is
        // +x.
        const float* outward = faceNormals[triangle / 2];
        Vec corners[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const GLuint index = indices[3 * triangle + k];
            corners[k] = positionAt(vertices, index, cubeStride);
            const Vec& p = corners[k];
            // The dot product is the corner's distance from the centre along the normal. On the -x
            // face, x = -0.5 times -1 gives 0.5, exact in binary.
            EXPECT_EQ(p.x * outward[0] + p.y * outward[1] + p.z * outward[2], 0.5f)
                << "corner " << index << " is off its face's plane";
        }
        // Legs of length 1 along the face: the normal is exactly the outward unit vector.
        const Vec n = triangleNormal(corners[0], corners[1], corners[2]);
        EXPECT_EQ(n.x, outward[0]);
        EXPECT_EQ(n.y, outward[1]);
        EXPECT_EQ(n.z, outward[2]);
    }
}

TEST_F(Meshes, QuadTrianglesRunClockwiseFromPlusZ) {
    const std::vector<float> positions = readBuffer<float>(quad.positionBuffer);
    const std::vector<GLuint> indices = readBuffer<GLuint>(quad.indexBuffer);
    ASSERT_EQ(positions.size(), 12u);
    ASSERT_EQ(indices.size(), 6u);
    ASSERT_LT(*std::max_element(indices.begin(), indices.end()), 4u);
    for (std::size_t triangle = 0; triangle < 2; ++triangle) {
        SCOPED_TRACE(testing::Message() << "triangle " << triangle);
        Vec corners[3];
        for (std::size_t k = 0; k < 3; ++k) {
            corners[k] = positionAt(positions, indices[3 * triangle + k], 3);
        }
        // Corners 0, 1, 3 give u = (0, -1, 0) and v = (-1, 0, 0), so n.z is -1. This is the
        // opposite winding to the cube's +z face, which matters as soon as face culling is
        // switched on.
        const Vec n = triangleNormal(corners[0], corners[1], corners[2]);
        EXPECT_EQ(n.x, 0.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_LT(n.z, 0.0f);
    }
}

TEST_F(Meshes, EveryCubeFaceHasAllFourTextureCorners) {
    const std::vector<float> vertices = readBuffer<float>(cube.vertexBuffer);
    ASSERT_EQ(vertices.size(), 24 * cubeStride);
    const std::set<std::pair<float, float>> allCorners = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (std::size_t face = 0; face < 6; ++face) {
        std::set<std::pair<float, float>> seen;
        for (std::size_t corner = 0; corner < 4; ++corner) {
            // Vertices come four to a face, so face 2, corner 1 is vertex 9 and starts at float
            // 72. The texture coordinates follow three position and three colour floats, at 6 and
            // 7.
            const float* v = &vertices[(4 * face + corner) * cubeStride];
            seen.insert({v[6], v[7]});
        }
        // A set drops duplicates, so four vertices can only equal the four corners if each corner
        // occurs exactly once.
        EXPECT_EQ(seen, allCorners) << "face " << face;
    }
}

// At identity both meshes cover x, y in [-0.5, 0.5]: the middle half of the
// target, whose edges fall on pixel boundaries.
TEST_F(Meshes, IndexedDrawAtIdentityCoversTheMiddleSquare) {
    // Clip coordinates -0.5 and 0.5 fall at pixels 16 and 48, so columns and rows 16 to 47 should
    // be covered.
    constexpr int side = 64;
    const OffscreenTarget target(side);
    ASSERT_TRUE(target.isComplete());
    const GLuint program = buildFlatProgram();
    glUseProgram(program);

    const struct {
        const char* name;
        GLuint vertexArray;
        int indexCount;
    } cases[] = {
        {"quad", quad.vertexArray, QuadMesh::indexCount},
        {"cube", cube.vertexArray, CubeMesh::indexCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Clearing before each draw keeps the quad's pixels from passing for the cube's.
        glClear(GL_COLOR_BUFFER_BIT);
        bindMesh(c.vertexArray);
        // Without an element buffer the draw would read indices from address 0.
        if (integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING) == 0) {
            ADD_FAILURE() << "no element buffer is bound with the vertex array";
            continue;
        }
        // With an element buffer bound, the null pointer means byte offset 0 in that buffer.
        glDrawElements(GL_TRIANGLES, c.indexCount, GL_UNSIGNED_INT, nullptr);
        std::vector<unsigned char> pixels(4 * side * side);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int wrong = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool inside =
                    x >= side / 4 && x < 3 * side / 4 && y >= side / 4 && y < 3 * side / 4;
                // The red byte is enough, as the background is black and fragments are white. The
                // cube's faces all write the same colour, so their drawing order cannot matter.
                const bool covered = pixels[4 * (y * side + x)] == 255;
                // Counts both missing pixels and stray ones, so a shifted square cannot balance
                // out.
                wrong += inside != covered;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels covered where they should not be, or not where they should";
    }

    bindMesh(0);
    // Unbinding first lets the deletion take effect at once; a program still in use would only be
    // flagged.
    glUseProgram(0);
    glDeleteProgram(program);
}
