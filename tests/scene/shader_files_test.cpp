//  shader_files_test.cpp
//  The repository's two shader files as the driver sees them: they build
//  under 3.3 core, match the interface the meshes and the scene rely on, and
//  draw the three looks.
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <glad/gl.h>

#include "data_files.h"
#include "support/gl_context.h"
#include "support/offscreen_target.h"

namespace {

// Compiles and links the two shader files from the source tree, then checks what the driver made
// of them, first by asking about the program and then by drawing with it. The first fixture leaves
// the linked program current, which the uniform calls in the tests and in the derived fixture rely
// on. The derived fixture adds an off-screen target, a square and two one-texel textures, so a
// test can set uniforms, draw and read single pixels.
const std::string sourceDir = PELVARIN_SOURCE_DIR;

std::string readSource(const std::string& name) {
    std::ifstream file(sourceDir + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// ASSERT macros need a void function, so a failed compile is recorded with EXPECT and the shader
// is returned all the same; the link check in SetUp then fails fatally. The driver's log goes into
// the message, cut to 1023 characters.
GLuint compile(GLenum stage, const std::string& name) {
    const std::string source = readSource(name);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    EXPECT_EQ(ok, GL_TRUE) << name << ":\n" << log;
    return shader;
}

// Row-major, uploaded transposed, exactly as the program hands its matrices over.
using Matrix = GLfloat[16];
const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ShaderFiles : public testing::Test {
protected:
    void SetUp() override {
        const GLuint vertex = compile(GL_VERTEX_SHADER, vertexShaderPath);
        const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentShaderPath);
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        // An attached shader is only flagged here; the driver frees it once the program holding it
        // is deleted.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        char log[1024] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ASSERT_EQ(ok, GL_TRUE) << log;
        glUseProgram(program);
    }
    void TearDown() override {
        // A program still in use would only be marked for deletion, so it is released first.
        glUseProgram(0);
        glDeleteProgram(program);
        EXPECT_EQ(drainGlErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }

    // GL_TRUE has the driver transpose the row-major array. A name with no active uniform gives
    // location -1, which glUniformMatrix4fv ignores without an error, so a misspelt name shows
    // only in what is drawn.
    void setMatrix(const char* name, const Matrix& value) {
        glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_TRUE, value);
    }

    GLuint program = 0;
};

TEST_F(ShaderFiles, DeclareTheUniformsTheSceneSetsWithTheirTypes) {
    const std::map<std::string, GLenum> expected = {
        {"model", GL_FLOAT_MAT4},    {"view", GL_FLOAT_MAT4},     {"projection", GL_FLOAT_MAT4},
        {"texture1", GL_SAMPLER_2D}, {"texture2", GL_SAMPLER_2D}, {"renderingType", GL_INT}};
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::map<std::string, GLenum> active;
    for (GLint i = 0; i < count; ++i) {
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                           name);
        active[name] = type;
    }
    // Only the expected names are looked up: a further active uniform passes, while one the linker
    // dropped as unused is reported missing, and the loop goes on to the rest.
    for (const auto& [name, type] : expected) {
        const auto found = active.find(name);
        if (found == active.end()) {
            ADD_FAILURE() << name << " is not an active uniform";
            continue;
        }
        EXPECT_EQ(found->second, type) << name;
    }
}

TEST_F(ShaderFiles, TakePositionColourAndTextureCoordinateAtTheMeshLocations) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    std::map<GLint, GLenum> typeAtLocation;
    for (GLint i = 0; i < count; ++i) {
        char name[64];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type,
                          name);
        typeAtLocation[glGetAttribLocation(program, name)] = type;
    }
    const std::map<GLint, GLenum> expected = {
        {0, GL_FLOAT_VEC3}, {1, GL_FLOAT_VEC3}, {2, GL_FLOAT_VEC2}};
    // Comparing whole maps also fails on an extra attribute; a built-in such as gl_VertexID would
    // appear under location -1.
    EXPECT_EQ(typeAtLocation, expected);
}

// Draws a square over all of clip space into a small off-screen target, with
// one vertex colour and one texture coordinate for every corner.
class ShaderDrawing : public ShaderFiles {
protected:
    static constexpr int side = 32;

    void SetUp() override {
        ShaderFiles::SetUp();
        target = std::make_unique<OffscreenTarget>(side);

        const GLfloat corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &buffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        // Locations 1 and 2 have no array enabled, so each vertex takes these constant values.
        glVertexAttrib3f(1, 0.5f, 1.0f, 0.25f);
        glVertexAttrib2f(2, 0.5f, 0.5f);

        const GLubyte bricks[] = {200, 100, 50};
        const GLubyte emblem[] = {0, 0, 255, 64};
        glGenTextures(2, textures);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (int unit = 0; unit < 2; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures[unit]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            const GLenum format = unit == 0 ? GL_RGB : GL_RGBA;
            glTexImage2D(GL_TEXTURE_2D, 0, format, 1, 1, 0, format, GL_UNSIGNED_BYTE,
                         unit == 0 ? bricks : emblem);
        }
        glUniform1i(glGetUniformLocation(program, "texture1"), 0);
        glUniform1i(glGetUniformLocation(program, "texture2"), 1);
        for (const char* name : {"model", "view", "projection"}) {
            setMatrix(name, identity);
        }
    }
    void TearDown() override {
        glDeleteTextures(2, textures);
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertexArray);
        target.reset();
        // The base teardown comes last because it checks for GL errors, including those from the
        // deletions above.
        ShaderFiles::TearDown();
    }

    void draw(int renderingType) {
        glUniform1i(glGetUniformLocation(program, "renderingType"), renderingType);
        // Clearing to alpha 0 makes an alpha of 255 in a read pixel proof that the shader wrote
        // it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // The pixel under a point of clip space, as red, green, blue, alpha.
    std::array<int, 4> pixelAt(float x, float y) {
        GLubyte rgba[4];
        // Maps -1..1 to 0..32 and cuts the fraction off: 0 gives pixel 16 and 0.9 gives 30. A
        // coordinate of 1 would give 32, one past the last pixel, so points must stay below it.
        glReadPixels(static_cast<int>((x + 1) / 2 * side), static_cast<int>((y + 1) / 2 * side), 1,
                     1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::unique_ptr<OffscreenTarget> target;
    GLuint vertexArray = 0, buffer = 0, textures[2] = {};
};

TEST_F(ShaderDrawing, GivesEachRenderingTypeItsLookAndFallsBackToTheFirst) {
    // Look 1 lays a quarter of the blue over the bricks' orange; look 2
    // multiplies the orange by the vertex colour; look 3 is the vertex colour.
    const struct {
        // In look 1 the emblem's alpha is 64 / 255, about 0.251: red is 200 x 0.749 = 150 and blue
        // 50 x 0.749 + 255 x 0.251 = 101. Look 2's blue is 50 x 0.25 = 12.5 and look 3's red 0.5 x
        // 255 = 127.5, so the check below leaves room for rounding.
        int renderingType;
        std::array<int, 3> rgb;
    } cases[] = {{1, {150, 75, 101}}, {2, {100, 100, 12}}, {3, {128, 255, 64}},
                 {0, {150, 75, 101}}, {4, {150, 75, 101}}, {-1, {150, 75, 101}}};
    for (const auto& c : cases) {
        draw(c.renderingType);
        const std::array<int, 4> pixel = pixelAt(0, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pixel[i], c.rgb[i], 2)
                << "renderingType " << c.renderingType << ", channel " << i;
        }
        EXPECT_EQ(pixel[3], 255) << "renderingType " << c.renderingType;
    }
}

// The model moves x to -0.5..1.5, the view halves it to -0.25..0.75 and y to -0.5..0.5, and the
// projection lifts y to 0..1. With model and view swapped x would be 0..1, and with view and
// projection swapped y would be -0.25..0.75; either leaves the first point below uncovered.
TEST_F(ShaderDrawing, PlacesVerticesByProjectionTimesViewTimesModel) {
    // Half size, shifted right in model space and up after the view: only the
    // order projection x view x model puts the square over x -0.25..0.75, y 0..1.
    const Matrix model = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Matrix view = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1};
    const Matrix projection = {1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1};
    setMatrix("model", model);
    setMatrix("view", view);
    setMatrix("projection", projection);
    // Look 3 puts the vertex colour's green of 1.0 on the square, so green 255 means covered and 0
    // means cleared background.
    draw(3);
    EXPECT_EQ(pixelAt(-0.15f, 0.9f)[1], 255) << "inside the square";
    EXPECT_EQ(pixelAt(0.85f, 0.9f)[1], 0) << "right of the square";
    EXPECT_EQ(pixelAt(-0.15f, -0.1f)[1], 0) << "below the square";
}

}  // namespace
