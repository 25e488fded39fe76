//  program_start.h
//  Start-up and shutdown exactly as the program does them, so that the frame
//  benchmark measures the program's own window, context and scene.
#pragma once

struct GLFWwindow;

// GLFW, the 800 x 600 "Pelvarin" window with a 3.3 core context made current,
// the loader, depth testing and the version line. Null when any step fails.
GLFWwindow* openProgramWindow();

// The rest of the program's start-up: the scene, the clear colour and the
// keyboard callback. The bare loop skips only createScene.
void startProgram(GLFWwindow* window, bool withScene);

void closeProgram(bool withScene);
