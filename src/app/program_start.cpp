//  program_start.cpp
//  The start after the window, and the shutdown, in the program's order.
#include "app/program_start.h"

#include <cstdio>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/frame_loop.h"
#include "app/scene_operations.h"

void printVersionLine() {
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Flushed at once, so that a file or pipe shows it while the program runs.
    std::fflush(stdout);
}

void startProgram(GLFWwindow* window, const SceneOperations& scene) {
    printVersionLine();
    scene.create();
    prepareFrameLoop(window);
}

void closeProgram(const SceneOperations& scene) {
    scene.release();
    glfwTerminate();
}
