//  gl_context.cpp
//  One hidden window made as the program makes its own, current for every test.
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>

namespace {
GLFWwindow* window = nullptr;
}

StartUpFailure createTestContext() {
    const ProgramWindow started = openProgramWindow(WindowVisibility::hidden);
    window = started.window;
    return started.failure;
}

void destroyTestContext() {
    glfwTerminate();
    window = nullptr;
}

GLFWwindow* testWindow() {
    return window;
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
