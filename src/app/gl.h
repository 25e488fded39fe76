//  gl.h
//  The one way our code reaches OpenGL and GLFW: the generated loader's
//  declarations, and GLFW without the system's own GL header.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glad/gl.h>
