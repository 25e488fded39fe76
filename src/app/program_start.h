//  program_start.h
//  The program's start once its window is open, and its shutdown: the one
//  sequence the program, the scene tests and the frame benchmark all run.
#pragma once

struct GLFWwindow;
struct SceneOperations;

// The driver's version string and a newline on standard output, flushed.
void printVersionLine();

// The version line, the scene's creation, then the clear colour and the key
// callback, in that order; the scene reports its own failures.
void startProgram(GLFWwindow* window, const SceneOperations& scene);

// The scene released, then GLFW terminated, which destroys the window.
void closeProgram(const SceneOperations& scene);
