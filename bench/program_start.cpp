//  program_start.cpp
//  The program's start-up sequence, step for step, for the frame benchmark.
#include "program_start.h"

#include <cstdio>

#include "app/gl.h"
#include "app/interaction.h"
#include "app/program_window.h"
#include "app/scene_operations.h"
#include "app/window_settings.h"

GLFWwindow* openProgramWindow() {
    if (!glfwInit()) {
        return nullptr;
    }
    GLFWwindow* window = createProgramWindow();
    if (window == nullptr) {
        glfwTerminate();
        return nullptr;
    }
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        glfwTerminate();
        return nullptr;
    }
    glEnable(GL_DEPTH_TEST);
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return window;
}

void startProgram(GLFWwindow* window, bool withScene) {
    if (withScene) {
        createScene();
    }
    glClearColor(clearColour.red, clearColour.green, clearColour.blue, clearColour.alpha);
    glfwSetKeyCallback(window, onKey);
}

void closeProgram(bool withScene) {
    if (withScene) {
        releaseScene();
    }
    glfwTerminate();
}
