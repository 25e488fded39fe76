//  main.cpp
//  Process entry: bring up GLFW, the window and the GL context, run the
//  frame loop, tear down. Start-up failures end the program with -1.
#include <cstdio>
#include <iostream>

#include "app/frame_loop.h"
#include "app/gl.h"
#include "app/interaction.h"
#include "app/program_window.h"
#include "app/scene_operations.h"
#include "app/window_settings.h"

int main() {
    // Initialisation. GLFW and window failures are silent by design: no
    // error callback is installed.
    if (!glfwInit()) {
        return -1;
    }
    GLFWwindow* window = createProgramWindow();
    if (window == nullptr) {
        glfwTerminate();
        return -1;
    }
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        std::cout << "Failed to initialize GLAD" << std::endl;
        return -1;
    }
    glEnable(GL_DEPTH_TEST);
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    createScene();
    glClearColor(clearColour.red, clearColour.green, clearColour.blue, clearColour.alpha);
    glfwSetKeyCallback(window, onKey);

    // Main loop, until Esc or the window system asks the window to close.
    runFrameLoop(window);

    // De-initialisation. glfwTerminate destroys the window with the context.
    releaseScene();
    glfwTerminate();
    return 0;
}
