/* frozen_clock.c
 * Preloaded into the real program in place of GLFW's clock, so that a test
 * knows the time of every read. The clock starts at PELVARIN_TEST_CLOCK
 * seconds (default 0) and moves on by PELVARIN_TEST_CLOCK_STEP seconds after
 * each read (default 0). Frozen, every frame of a run is the same picture, so
 * screenshots taken around real key presses can be compared pixel for pixel;
 * stepping, each object's angle is known exactly however fast frames come. */
#include <stdlib.h>

static double seconds(const char* name) {
    const char* value = getenv(name);
    return value != NULL ? atof(value) : 0.0;
}

double glfwGetTime(void) {
    static unsigned long reads = 0;
    return seconds("PELVARIN_TEST_CLOCK") + (double)reads++ * seconds("PELVARIN_TEST_CLOCK_STEP");
}
