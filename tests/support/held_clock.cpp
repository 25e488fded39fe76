//  held_clock.cpp
//  Puts a held time in place of GLFW's clock where the scene reads it.
#include "support/held_clock.h"

#include "scene/scene_clock.h"

namespace {
double heldSeconds = 0.0;

double heldClock() {
    return heldSeconds;
}
}  // namespace

void holdClock(double seconds) {
    heldSeconds = seconds;
    sceneClock = heldClock;
}
