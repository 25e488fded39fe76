//  frame_loop.cpp
//  The frame loop. There is no timer: frames are paced by buffer swapping alone.
#include "app/frame_loop.h"

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/compositor_loss.h"
#include "app/interaction.h"
#include "app/scene_operations.h"
#include "app/window_settings.h"

void prepareFrameLoop(GLFWwindow* window) {
    glClearColor(clearColour.red, clearColour.green, clearColour.blue, clearColour.alpha);
    glfwSetKeyCallback(window, onKey);
}

void renderFrame(const SceneOperations& scene) {
    glPolygonMode(GL_FRONT_AND_BACK, interaction.wireframeHeld ? GL_LINE : GL_FILL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.draw();
}

void runFrameLoop(GLFWwindow* window, const SceneOperations& scene) {
    watchCompositor();
    // The close flag is tested before every frame, the first included, so a
    // close asked for during polling ends the loop after the current frame.
    while (!glfwWindowShouldClose(window)) {
        renderFrame(scene);
        glfwSwapBuffers(window);
        // Before polling: GLFW's Wayland backend would spin inside it for ever.
        endIfCompositorLost();
        glfwPollEvents();
    }
}
