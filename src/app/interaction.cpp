//  interaction.cpp
//  The keyboard callback. Keys are GLFW's layout-position codes, not characters.
#include "app/interaction.h"

#include <GLFW/glfw3.h>

InteractionState interaction;

namespace {
constexpr int lastRenderingType = 3;
}

void onKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // P is held, so its repeats must not touch the flag; R and S change once
    // per press, so their repeats and releases are ignored as well.
    if (key == GLFW_KEY_P) {
        if (action == GLFW_PRESS) {
            interaction.wireframeHeld = true;
        } else if (action == GLFW_RELEASE) {
            interaction.wireframeHeld = false;
        }
        return;
    }
    if (action != GLFW_PRESS) {
        return;
    }
    switch (key) {
        case GLFW_KEY_ESCAPE:
            glfwSetWindowShouldClose(window, GLFW_TRUE);
            break;
        case GLFW_KEY_R:
            interaction.renderingType += 1;
            if (interaction.renderingType > lastRenderingType) {
                interaction.renderingType = 1;
            }
            break;
        case GLFW_KEY_S:
            interaction.cubeMode = (interaction.cubeMode + 1) % 2;
            break;
        default:
            break;
    }
}
