//  gl_context.cpp
//  One hidden window made as the program makes its own, current for every test.
#include "support/gl_context.h"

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

unsigned drainGlErrors() {
    unsigned first = GL_NO_ERROR;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (first == GL_NO_ERROR) {
            first = error;
        }
    }
    return first;
}
