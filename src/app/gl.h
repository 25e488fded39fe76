//  gl.h
//  The one way our code reaches OpenGL and GLFW: the generated loader first,
//  so that GLFW does not pull in the system's own GL header.
#pragma once

#include <glad/gl.h>
// clang-format off
#include <GLFW/glfw3.h>
// clang-format on
