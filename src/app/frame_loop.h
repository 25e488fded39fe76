//  frame_loop.h
//  One frame of the program, and the loop that repeats it until the window is asked to close.
#pragma once

struct GLFWwindow;
struct SceneOperations;

// The clear colour and the key callback, each set once before the first frame.
void prepareFrameLoop(GLFWwindow* window);

// Polygon mode from the wireframe flag, the clear, then the scene's draw.
void renderFrame(const SceneOperations& scene);

void runFrameLoop(GLFWwindow* window, const SceneOperations& scene);
