//  program_start.h
//  Start-up and shutdown exactly as the program does them, so that the frame
//  benchmark measures the program's own window, context and scene.
#pragma once

struct GLFWwindow;

// The program's start-up and its version line. Null, with the reason on
// standard error, when any step fails.
GLFWwindow* openBenchWindow();

// The rest of the program's start-up: the scene, the clear colour and the
// keyboard callback. The bare loop skips only createScene.
void startProgram(GLFWwindow* window, bool withScene);

void closeProgram(bool withScene);
