//  main.cpp
//  Process entry: bring up GLFW, the window and the GL context, run the
//  frame loop, tear down. Start-up failures end the program with -1.
#include <cstdio>
#include <iostream>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/frame_loop.h"
#include "app/program_window.h"
#include "app/scene_operations.h"
#include "app/standard_streams.h"

int main() {
    prepareStandardStreams();

    // Initialisation. GLFW and window failures are silent by design: no
    // error callback is installed.
    const ProgramWindow started = openProgramWindow(WindowVisibility::shown);
    if (started.failure == StartUpFailure::loader) {
        std::cout << "Failed to initialize GLAD" << std::endl;
    }
    if (started.failure != StartUpFailure::none) {
        return -1;
    }
    GLFWwindow* window = started.window;
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // Flushed at once, so that a file or pipe shows it while the program runs.
    std::fflush(stdout);

    createScene();
    prepareFrameLoop(window);

    // Main loop, until Esc or the window system asks the window to close.
    runFrameLoop(window);

    // De-initialisation. glfwTerminate destroys the window with the context.
    releaseScene();
    glfwTerminate();
    return 0;
}
