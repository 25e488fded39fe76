//  frame_views.cpp
//  The clear-and-swap loop and the scene's views, drawn through the program's own frame.
#include "frame_views.h"

#include <cstring>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "app/compositor_loss.h"
#include "app/frame_loop.h"
#include "app/interaction.h"
#include "scene/scene.h"
#include "turn.h"

// clang-format off
//                     name    scene  renderingType  cubeMode  wireframe
const View bareView = {"clear-and-swap", false, 1,   0,        false};

const View sceneViews[] = {
//   name               scene  renderingType  cubeMode  wireframe
    {"quads-1",         true,  1,             0,        false},
    {"quads-2",         true,  2,             0,        false},
    {"quads-3",         true,  3,             0,        false},
    {"cubes-1",         true,  1,             1,        false},
    {"cubes-2",         true,  2,             1,        false},
    {"cubes-3",         true,  3,             1,        false},
    {"quads-wireframe", true,  1,             0,        true},
    {"cubes-wireframe", true,  1,             1,        true},
};
// clang-format on

const std::size_t sceneViewCount = sizeof(sceneViews) / sizeof(sceneViews[0]);

const View* findView(const char* name) {
    if (std::strcmp(name, bareView.name) == 0) {
        return &bareView;
    }
    for (const View& view : sceneViews) {
        if (std::strcmp(name, view.name) == 0) {
            return &view;
        }
    }
    return nullptr;
}

void selectView(const View& view) {
    interaction.renderingType = view.renderingType;
    interaction.cubeMode = view.cubeMode;
    interaction.wireframeHeld = view.wireframe;
}

void drawFrame(GLFWwindow* window, const View& view, int pose) {
    glfwSetTime(poseSeconds(pose));
    if (view.scene) {
        renderFrame(sceneOperations);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glfwSwapBuffers(window);
    // The program's loop makes this check before it polls; the clear-and-swap loop is
    // plain GLFW.
    if (view.scene) {
        endIfCompositorLost();
    }
    glfwPollEvents();
}
