//  held_clock.h
//  GLFW's clock held at a time the test sets, in the binaries that link held_clock.cpp.
#pragma once

// Every glfwGetTime from now on returns these seconds, so all ten objects of
// a frame are drawn at the same time.
void holdClock(double seconds);
