//  main.cpp
//  Process entry: bring up GLFW, the window and the GL context, run the
//  frame loop, tear down. Start-up failures end the program with -1.
#include <cstdio>
#include <iostream>

#include "app/frame_loop.h"
#include "app/gl.h"
#include "app/interaction.h"
#include "app/scene_operations.h"

namespace {
constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr const char* windowTitle = "Pelvarin";
constexpr float clearRed = 0.2f;
constexpr float clearGreen = 0.3f;
constexpr float clearBlue = 0.3f;
constexpr float clearAlpha = 1.0f;
}  // namespace

int main() {
    // Initialisation. GLFW and window failures are silent by design: no
    // error callback is installed.
    if (!glfwInit()) {
        return -1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(windowWidth, windowHeight, windowTitle, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        std::cout << "Failed to initialize GLAD" << std::endl;
        return -1;
    }
    glEnable(GL_DEPTH_TEST);
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    createScene();
    glClearColor(clearRed, clearGreen, clearBlue, clearAlpha);
    glfwSetKeyCallback(window, onKey);

    // Main loop, until Esc or the window system asks the window to close.
    runFrameLoop(window);

    // De-initialisation. glfwTerminate destroys the window with the context.
    releaseScene();
    glfwTerminate();
    return 0;
}
