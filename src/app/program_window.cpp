//  program_window.cpp
//  GLFW, the window and its OpenGL 3.3 core context, the loader and the depth test.
#include "app/program_window.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/window_settings.h"

// Each step relies on the one before it, so the first to fail returns at once, with a null window
// and its own name as the failure.
ProgramWindow openProgramWindow(WindowVisibility visibility) {
    if (!glfwInit()) {
        return {nullptr, StartUpFailure::glfwInit};
    }
    // Hints apply only to windows created after them, and glfwInit resets them, so they sit
    // between the two calls.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // The program's own window keeps GLFW's default hints otherwise.
    if (visibility == WindowVisibility::hidden) {
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    }
    GLFWwindow* window = glfwCreateWindow(windowWidth, windowHeight, windowTitle, nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return {nullptr, StartUpFailure::window};
    }
    // The loader looks functions up through glfwGetProcAddress, which needs a current context; no
    // GL call may come before it has succeeded.
    glfwMakeContextCurrent(window);
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        return {nullptr, StartUpFailure::loader};
    }
    // Depth testing is off in a new context and, once enabled, stays on for every frame.
    glEnable(GL_DEPTH_TEST);
    return {window, StartUpFailure::none};
}

// The result is a string literal, so callers must not free it.
const char* describeStartUpFailure(StartUpFailure failure) {
    switch (failure) {
        case StartUpFailure::none:
            return "started";
        case StartUpFailure::glfwInit:
            return "GLFW cannot start: is DISPLAY (X11) or WAYLAND_DISPLAY (Wayland GLFW) set?";
        case StartUpFailure::window:
            return "no window with an OpenGL 3.3 core context: does the display offer GLX or EGL?";
        case StartUpFailure::loader:
            return "the OpenGL functions cannot be loaded";
    }
    // Reached only by a value outside the four enumerators.
    return "unknown start-up failure";
}
