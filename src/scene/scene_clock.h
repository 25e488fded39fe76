//  scene_clock.h
//  The clock the scene reads afresh for every object it draws.
#pragma once

// GLFW's glfwGetTime, the seconds since GLFW started. A pointer, so that a
// test can hold the scene's time without replacing GLFW's own clock.
extern double (*sceneClock)();
