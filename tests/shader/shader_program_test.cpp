//  shader_program_test.cpp
//  ShaderProgram on real files and the real driver: the exact text printed for
//  each failure and its order, whether the program links, and what it leaves.
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glad/gl.h>

#include "data_files.h"
#include "shader/shader_failure_table.h"
#include "shader/shader_program.h"
#include "support/gl_context.h"
#include "support/non_regular_files.h"
#include "support/scratch.h"

// Gives ShaderProgram pairs of files in a scratch directory and holds its printed text against
// what the driver says of the same sources when asked directly. For each table row, the files are
// put in place, the driver's verdicts and logs become the expected text, and the constructor then
// runs with standard output captured. The BuiltProgram tests start from the valid pair instead and
// look at the finished program object. All of it needs a current OpenGL context, and the relative
// shader paths resolve only while a ScratchDirectory is alive.
const std::string validVertex =
    "#version 330 core\n"
    "layout (location = 0) in vec3 position;\n"
    "uniform mat4 model;\n"
    "void main() {\n"
    "    gl_Position = model * vec4(position, 1.0);\n"
    "}\n";
// The colour depends on renderingType so that the uniform stays active; FindsActiveUniformsOnly
// needs a location for it. Both shader constants can be used from other test files only because
// the header declares them extern first, since a namespace-scope const is otherwise private to its
// file.
const std::string validFragment =
    "#version 330 core\n"
    "uniform int renderingType;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    colour = vec4(float(renderingType));\n"
    "}\n";

namespace {

// Many inputs the vertex shader never writes fill the link log with warnings,
// and an oversized uniform array then makes the link fail after them.
std::string overloadedVertex() {
    // 5000 vec4 take 20,000 float components, while OpenGL 3.3 guarantees only 1,024 for a vertex
    // shader. Indexing by gl_VertexID keeps the compiler from reducing the array to a few
    // elements.
    return "#version 330 core\nuniform vec4 big[5000];\n"
           "void main() { gl_Position = big[gl_VertexID]; }\n";
}
std::string unmatchedInputsFragment() {
    std::string declarations;
    std::string sum;
    // Each input is both declared and added to the sum, because an unused input could be dropped
    // without a warning. The first round gives "in float unmatched0;" and " + unmatched0".
    for (int i = 0; i < 40; ++i) {
        declarations += "in float unmatched" + std::to_string(i) + ";\n";
        sum += " + unmatched" + std::to_string(i);
    }
    return "#version 330 core\n" + declarations + "out vec4 colour;\n" +
           "void main() { colour = vec4(0.0" + sum + "); }\n";
}

// The library's own text for a failed open, provoked here the same way.
std::string openFailureText() {
    std::ifstream file;
    // The mask must be set before the open, or the failure would only set a bit and raise nothing.
    file.exceptions(std::ifstream::failbit | std::ifstream::badbit);
    try {
        file.open("no-such-file-anywhere");
    } catch (const std::ifstream::failure& failure) {
        return failure.what();
    }
    // ADD_FAILURE does not stop the test, so an empty text goes back to the caller, where a table
    // row would take it to mean that no file fails.
    ADD_FAILURE() << "opening a missing file raised nothing";
    return "";
}

struct Verdict {
    bool ok;
    std::string log;  // whole, however long
};

// Either a shader's compile or a program's link, with room for the whole log.
Verdict verdict(unsigned object, GLenum statusName, PFNGLGETSHADERIVPROC getParameter,
                PFNGLGETSHADERINFOLOGPROC getLog) {
    int status = 0;
    int length = 0;
    getParameter(object, statusName, &status);
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating NUL and is 0 when there is no log, so the extra
    // byte keeps the buffer from being empty. getLog then stores the length without the NUL: for
    // "abc" the query gives 4, the buffer holds 5, and the resize leaves 3.
    std::string log(static_cast<size_t>(length) + 1, '\0');
    getLog(object, length + 1, &length, log.data());
    log.resize(static_cast<size_t>(length));
    return {status != 0, log};
}

unsigned compileDirectly(GLenum type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    // With no length array the driver reads up to the first NUL, so any bytes after one in the
    // source are not compiled.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The driver asked directly, in build order, about the sources the loader should compile.
std::vector<Verdict> askDriver(const std::string& vertexSource, const std::string& fragmentSource) {
    const unsigned vertex = compileDirectly(GL_VERTEX_SHADER, vertexSource);
    const unsigned fragment = compileDirectly(GL_FRAGMENT_SHADER, fragmentSource);
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The link is tried even when a compile failed, which is why a failing shader also makes the
    // program's verdict a failure.
    glLinkProgram(program);
    std::vector<Verdict> verdicts{
        verdict(vertex, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog),
        verdict(fragment, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog),
        verdict(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog)};
    // The logs have been copied by now. Deleting the program first detaches the shaders, so the
    // two deletions after it take effect at once.
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return verdicts;
}

const File missing{File::Missing, ""};
const File directory{File::Directory, ""};

void place(const ScratchDirectory& scratch, const char* name, const File& file) {
    switch (file.kind) {
        case File::Text:
            scratch.writeFile(name, file.text);
            break;
        case File::Directory:
            scratch.writeFile(std::string(name) + "/inside", "");
            break;
        case File::Link:
            // The first argument is what the link points to. The bare name lands in the scratch
            // directory because that is the working directory.
            std::filesystem::create_symlink(file.text, name);
            break;
        case File::Made:
            file.make(name);
            break;
        case File::Missing:
            break;
    }
}

// What reading the file gives, for the driver to judge the same source.
std::string sourceOf(const File& file) {
    if (file.kind == File::Text) {
        return file.text;
    }
    // A Made file must not be opened here: a FIFO with no writer would block, and an endless
    // device would never finish reading.
    if (file.kind != File::Link) {
        return "";
    }
    // Reads to the end of the stream without asking for a size, so a kernel file that claims none
    // still yields its bytes.
    std::ifstream target(file.text, std::ios::binary);
    return {std::istreambuf_iterator<char>(target), {}};
}

constexpr std::size_t shaderLimit = std::size_t{4} << 20;

// A valid shader padded with comment lines to exactly `size` bytes.
std::string paddedTo(const std::string& shader, std::size_t size) {
    std::string padded = shader;
    // Each added line is 3 + 60 + 1 = 64 bytes. The closing comment fills the rest and needs at
    // least 2 bytes for its slashes: validVertex has 141 bytes, so at 4 MiB 51 remain, filled by
    // "//" and 49 letters.
    while (padded.size() + 64 <= size) {
        padded += "// " + std::string(60, 'x') + "\n";
    }
    return padded + "//" + std::string(size - padded.size() - 2, 'y');
}

}  // namespace

File text(const std::string& bytes) {
    return {File::Text, bytes};
}

File linkTo(const std::string& target) {
    return {File::Link, target};
}

void expectFailureMessages(const std::vector<FailureCase>& cases) {
    const std::string compileLead = "ERROR::SHADER_COMPILATION_ERROR of type: ";
    const std::string linkLead = "ERROR::PROGRAM_LINKING_ERROR of type: ";
    const std::string separator = " -- --------------------------------------------------- -- ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new directory for each case keeps one row's files from standing in for another's
        // missing ones. It must exist before place runs.
        ScratchDirectory scratch;
        place(scratch, vertexShaderPath, c.vertex);
        place(scratch, fragmentShaderPath, c.fragment);

        // One unreadable file empties both sources, so the driver is asked about two empty shaders
        // even if the other file is valid.
        const bool fileFails = !c.fileFailure.empty();
        const std::string vertexSource = fileFails ? "" : sourceOf(c.vertex);
        const std::string fragmentSource = fileFails ? "" : sourceOf(c.fragment);
        const std::vector<Verdict> verdicts = askDriver(vertexSource, fragmentSource);
        const char* const kinds[] = {"VERTEX", "FRAGMENT", "PROGRAM"};
        std::string expected =
            fileFails ? "ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: " + c.fileFailure + "\n" : "";
        const bool fails[] = {c.failing.vertex, c.failing.fragment, c.failing.program};
        for (size_t i = 0; i < 3; ++i) {
            // Checks the table against this driver first, so a driver that judges a source
            // differently is told apart from wrong printing.
            EXPECT_EQ(!verdicts[i].ok, fails[i])
                << "the driver judges " << kinds[i] << " otherwise";
            if (fails[i]) {
                EXPECT_FALSE(verdicts[i].log.empty()) << kinds[i];
                // Failures are added in build order after any file message. A log shorter than
                // 1,023 characters is kept whole.
                expected += (i == 2 ? linkLead : compileLead) + kinds[i] + "\n" +
                            verdicts[i].log.substr(0, 1023) + "\n" + separator + "\n";
            }
        }
        if (c.linkLog == LinkLog::overLimit) {
            EXPECT_GT(verdicts[2].log.size(), 1023u);
        }

        unsigned programId = 0;
        // Only the id is kept from the temporary object, and it is used below, so the GL program
        // has to outlive the ShaderProgram that built it.
        const std::string printed = captureStdout(
            [&] { programId = ShaderProgram(vertexShaderPath, fragmentShaderPath).programId; });
        EXPECT_EQ(printed, expected);
        // If the query fails, -1 stays and counts as not linked, and the GL error shows in the
        // drain at the end of the case.
        int linked = -1;
        glGetProgramiv(programId, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked == GL_TRUE, !c.failing.program);
        glDeleteProgram(programId);
        EXPECT_EQ(drainGlErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }
}

TEST(ShaderProgram, PrintsEachFailureExactlyAndInOrder) {
    const std::string notOpened = openFailureText();
    const std::string noNewlineVertex = validVertex.substr(0, validVertex.size() - 1);
    const std::string noNewlineFragment = validFragment.substr(0, validFragment.size() - 1);

    // The link error row declares shade() without a body, which compiles and is only missed at
    // link time.
    std::vector<FailureCase> cases = {
        {"valid pair", text(validVertex), text(validFragment), "", nothingFails},
        {"missing vertex file", missing, text(validFragment), notOpened, everythingFails},
        // The vertex file is fine, yet it is compiled from an empty source.
        {"missing fragment file", text(validVertex), missing, notOpened, everythingFails},
        {"empty vertex file", text(""), text(validFragment), "", vertexAndLinkFail},
        {"empty fragment file", text(validVertex), text(""), "", fragmentAndLinkFail},
        {"directory as the vertex file", directory, text(validFragment), "not a regular file",
         everythingFails},
        {"vertex file of exactly the limit", text(paddedTo(validVertex, shaderLimit)),
         text(validFragment), "", nothingFails},
        {"fragment file one byte over the limit", text(validVertex),
         text(paddedTo(validFragment, shaderLimit + 1)), "larger than 4 MiB", everythingFails},
        {"last lines without newline", text(noNewlineVertex), text(noNewlineFragment), "",
         nothingFails},
        {"vertex compile error",
         text("#version 330 core\nvoid main() { gl_Position = vec4(undeclared); }\n"),
         text(validFragment), "", vertexAndLinkFail},
        {"fragment compile error", text(validVertex),
         text("#version 330 core\nout vec4 colour;\nvoid main() { colour = 1.0 +; }\n"), "",
         fragmentAndLinkFail},
        {"link error", text(validVertex),
         text("#version 330 core\nout vec4 colour;\nvec4 shade();\n"
              "void main() { colour = shade(); }\n"),
         "", linkFails},
        {"link log over 1023 characters", text(overloadedVertex()), text(unmatchedInputsFragment()),
         "", linkFails, LinkLog::overLimit},
    };
    // What the platform can put in a file's place; a FIFO with no writer must
    // not make the open wait for one.
    for (const NonRegularFile& file : nonRegularFiles()) {
        // The text stays empty because place calls make for this kind and never looks at it.
        const File made{File::Made, "", file.make};
        cases.push_back({file.label + std::string(" as the vertex file"), made, text(validFragment),
                         "not a regular file", everythingFails});
        cases.push_back({file.label + std::string(" as the fragment file"), text(validVertex), made,
                         "not a regular file", everythingFails});
    }
    expectFailureMessages(cases);
}

class BuiltProgram : public testing::Test {
protected:
    void SetUp() override {
        scratch.writeFile(vertexShaderPath, validVertex);
        scratch.writeFile(fragmentShaderPath, validFragment);
    }
    // Built with the fixture, before SetUp writes into it, and new for each test.
    ScratchDirectory scratch;
};

TEST_F(BuiltProgram, UseMakesItTheCurrentProgram) {
    const ShaderProgram program(vertexShaderPath, fragmentShaderPath);
    program.use();
    int current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<unsigned>(current), program.programId);
    // A program that is still current would only be flagged for deletion, so it is released first.
    glUseProgram(0);
    glDeleteProgram(program.programId);
}

TEST_F(BuiltProgram, FindsActiveUniformsOnly) {
    const ShaderProgram program(vertexShaderPath, fragmentShaderPath);
    EXPECT_GE(program.uniformLocation("model"), 0);
    EXPECT_GE(program.uniformLocation("renderingType"), 0);
    EXPECT_NE(program.uniformLocation("model"), program.uniformLocation("renderingType"));
    EXPECT_EQ(program.uniformLocation("texture1"), -1);
    glDeleteProgram(program.programId);
}

// Attached shaders outlive their deletion until the program goes, so they
// must be flagged for deletion and gone once it is.
TEST_F(BuiltProgram, LeavesNoShaderObjectBehind) {
    const ShaderProgram program(vertexShaderPath, fragmentShaderPath);
    // Room for four, though two are expected, lets a surplus shader show in the count. The names
    // are kept because the program cannot be asked for them once deleted.
    unsigned shaders[4] = {};
    int count = 0;
    glGetAttachedShaders(program.programId, 4, &count, shaders);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        int flagged = GL_FALSE;
        glGetShaderiv(shaders[i], GL_DELETE_STATUS, &flagged);
        EXPECT_EQ(flagged, GL_TRUE) << "shader " << shaders[i];
    }
    glDeleteProgram(program.programId);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(glIsShader(shaders[i]), GL_FALSE) << "shader " << shaders[i];
    }
}
