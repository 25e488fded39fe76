//  gl_context.cpp
#include "support/gl_context.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "app/gl.h"
#include "app/program_window.h"

namespace {
GLFWwindow* window = nullptr;
}

bool createTestContext() {
    if (!glfwInit()) {
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = createProgramWindow();
    if (window == nullptr) {
        glfwTerminate();
        return false;
    }
    return gladLoadGL(glfwGetProcAddress) != 0;
}

void destroyTestContext() {
    glfwTerminate();
    window = nullptr;
}

GLFWwindow* testWindow() {
    return window;
}

std::string captureStdout(const std::function<void()>& action) {
    std::cout.flush();
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    action();
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    std::string captured;
    std::rewind(sink);
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, sink)) > 0) {
        captured.append(buffer, count);
    }
    std::fclose(sink);
    return captured;
}

unsigned drainGlErrors() {
    unsigned first = GL_NO_ERROR;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (first == GL_NO_ERROR) {
            first = error;
        }
    }
    return first;
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pelvarin-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::writeFile(const std::string& relativePath, const std::string& bytes) const {
    const std::filesystem::path target = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
