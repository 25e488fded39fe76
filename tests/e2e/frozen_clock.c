/* frozen_clock.c
 * Preloaded into the real program so that GLFW's clock stands still at the
 * value of PELVARIN_TEST_CLOCK (seconds, default 0). With the clock frozen,
 * every frame of a run is the same picture, so screenshots taken around real
 * key presses can be compared pixel for pixel. */
#include <stdlib.h>

double glfwGetTime(void) {
    const char* value = getenv("PELVARIN_TEST_CLOCK");
    return value != NULL ? atof(value) : 0.0;
}
