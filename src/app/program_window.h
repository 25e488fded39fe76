//  program_window.h
//  The program's one start-up of GLFW, its window, the context and the loader,
//  shared by the program and by every tool that needs the very same context.
#pragma once

struct GLFWwindow;

enum class WindowVisibility { shown, hidden };

// The step that failed, so each caller can say it in its own words.
enum class StartUpFailure { none, glfwInit, window, loader };

struct ProgramWindow {
    GLFWwindow* window;  // null unless failure is none
    StartUpFailure failure;
};

// glfwInit, the three context hints, the 800 x 600 "Pelvarin" window made
// current, the loader and the depth test, in the program's order. After a
// window failure GLFW has been terminated again; after a loader failure
// nothing is cleaned up, as the program returns at once.
ProgramWindow openProgramWindow(WindowVisibility visibility);

// A line for tools that must explain why they cannot run.
const char* describeStartUpFailure(StartUpFailure failure);
