//  bench_start.h
//  The frame benchmark's window and start: the program's own, or the
//  clear-and-swap loop's, which is the program without its scene.
#pragma once

struct GLFWwindow;

// The program's window and start-up with the scene; without it, the same
// window, version line, clear colour and key callback. Null, with the
// reason on standard error, when the window cannot be opened.
GLFWwindow* startBench(bool withScene);

// The program's shutdown, or, without the scene, GLFW terminated alone.
void closeBench(bool withScene);
