//  bench_start.cpp
//  The program's own start-up and shutdown, with or without its scene.
#include "bench_start.h"

#include <cstdio>

#include <GLFW/glfw3.h>

#include "app/compositor_loss.h"
#include "app/frame_loop.h"
#include "app/program_start.h"
#include "app/program_window.h"
#include "scene/scene.h"

// Both functions branch on withScene, so closeBench must get the value startBench was given; after
// a null window there is nothing left to close.
GLFWwindow* startBench(bool withScene) {
    const ProgramWindow started = openProgramWindow(WindowVisibility::shown);
    if (started.failure != StartUpFailure::none) {
        std::fprintf(stderr, "%s\n", describeStartUpFailure(started.failure));
        return nullptr;
    }
    if (withScene) {
        startProgram(started.window, sceneOperations);
        watchCompositor();
    } else {
        printVersionLine();
        prepareFrameLoop(started.window);
    }
    return started.window;
}

void closeBench(bool withScene) {
    if (withScene) {
        closeProgram(sceneOperations);
    } else {
        // GLFW destroys its remaining windows and their contexts here, so the window needs no call
        // of its own.
        glfwTerminate();
    }
}
