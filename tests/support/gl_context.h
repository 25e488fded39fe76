//  gl_context.h
//  The shared test context, the program's own window kept hidden.
#pragma once

struct GLFWwindow;

bool createTestContext();
void destroyTestContext();
GLFWwindow* testWindow();

// Drains the driver's error flag, so one test's GL error cannot leak into the next.
unsigned drainGlErrors();
