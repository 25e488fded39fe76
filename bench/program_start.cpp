//  program_start.cpp
//  The program's start-up sequence, step for step, for the frame benchmark.
#include "program_start.h"

#include <cstdio>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/frame_loop.h"
#include "app/program_window.h"
#include "app/scene_operations.h"

// Splits a run into three calls, made in order: open the window, start on it, close. After a null
// window there is nothing to start.
GLFWwindow* openBenchWindow() {
    const ProgramWindow started = openProgramWindow(WindowVisibility::shown);
    if (started.failure != StartUpFailure::none) {
        std::fprintf(stderr, "%s\n", describeStartUpFailure(started.failure));
        return nullptr;
    }
    // glGetString needs a current context, so a failed opening has to return before this.
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return started.window;
}

void startProgram(GLFWwindow* window, bool withScene) {
    if (withScene) {
        createScene();
    }
    prepareFrameLoop(window);
}

void closeProgram(bool withScene) {
    if (withScene) {
        // Terminating GLFW destroys the window and its context, so the scene goes first.
        releaseScene();
    }
    glfwTerminate();
}
