//  interaction.h
//  What the keyboard has asked for, read by the frame loop and the scene.
#pragma once

struct GLFWwindow;

struct InteractionState {
    int renderingType = 1;  // 1, 2 or 3: which look the fragment shader gives
    bool wireframeHeld = false;
    int cubeMode = 0;  // 0 draws quads, 1 draws cubes
};

// Written only by onKey, which runs inside glfwPollEvents on the program's
// only thread, so readers between polls need no locking.
extern InteractionState interaction;

void onKey(GLFWwindow* window, int key, int scancode, int action, int mods);
