//  program_window.h
//  The one window the program opens, made the same way wherever it is needed.
#pragma once

struct GLFWwindow;

// The 800 x 600 "Pelvarin" window with an OpenGL 3.3 core context made
// current, after glfwInit; null when the window system cannot make it. Other
// window hints set beforehand (such as visibility) still apply.
GLFWwindow* createProgramWindow();
