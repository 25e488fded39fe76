//  gl_context.h
//  The shared test context, the program's own window kept hidden.
#pragma once

#include "app/program_window.h"

// The program's own start-up with the window hidden.
StartUpFailure createTestContext();
void destroyTestContext();
GLFWwindow* testWindow();

// Drains the driver's error flag, so one test's GL error cannot leak into the next.
unsigned drainGlErrors();
