//  held_clock.cpp
//  Takes the place of GLFW's clock for the scene code linked beside it.
#include "support/held_clock.h"

#include <GLFW/glfw3.h>

namespace {
double heldSeconds = 0.0;
}

void holdClock(double seconds) {
    heldSeconds = seconds;
}

// The executable's own definition wins over the shared library's, so the
// scene reads the clock per object as ever and gets the held time each read.
double glfwGetTime() {
    return heldSeconds;
}
