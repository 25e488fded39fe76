//  frame_loop.h
//  One frame of the program, and the loop that repeats it until the window is asked to close.
#pragma once

struct GLFWwindow;

// Polygon mode from the wireframe flag, the clear, then the scene.
void renderFrame();

void runFrameLoop(GLFWwindow* window);
