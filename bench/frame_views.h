//  frame_views.h
//  The views a frame benchmark draws: the clear-and-swap loop and every look of the
//  scene a user can ask for, each one frame of the program's loop.
#pragma once

#include <cstddef>

struct GLFWwindow;

struct View {
    const char* name;
    bool scene;  // false: the clear-and-swap loop
    int renderingType;
    int cubeMode;
    bool wireframe;
};

extern const View bareView;
extern const View sceneViews[];
extern const std::size_t sceneViewCount;

// Null when no view has that name.
const View* findView(const char* name);

// Sets the interaction state the view needs, as the keys would.
void selectView(const View& view);

// One frame of the program's loop with GLFW's clock set to the pose's time
// (turn.h), so every run on every machine draws the same sequence of pictures.
void drawFrame(GLFWwindow* window, const View& view, int pose);
