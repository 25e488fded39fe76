//  main.cpp
//  Process entry, above the shell and the scene: bring up GLFW, the window
//  and the GL context, hand the shell the scene's operations to start, loop
//  and tear down with. Start-up failures end the program with -1.
#include <cstdio>

#include "app/frame_loop.h"
#include "app/program_start.h"
#include "app/program_window.h"
#include "app/standard_streams.h"
#include "scene/scene.h"

int main() {
    prepareStandardStreams();

    // Initialisation. GLFW and window failures are silent by design: no
    // error callback is installed.
    const ProgramWindow started = openProgramWindow(WindowVisibility::shown);
    if (started.failure == StartUpFailure::loader) {
        std::puts("Failed to initialize GLAD");
        std::fflush(stdout);
    }
    if (started.failure != StartUpFailure::none) {
        return -1;
    }
    GLFWwindow* window = started.window;
    startProgram(window, sceneOperations);

    // Main loop, until Esc or the window system asks the window to close.
    runFrameLoop(window, sceneOperations);

    // De-initialisation. glfwTerminate destroys the window with the context.
    closeProgram(sceneOperations);
    return 0;
}
