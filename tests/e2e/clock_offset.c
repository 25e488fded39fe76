/* clock_offset.c
 * Preloaded into the real program so that GLFW's clock runs on from
 * PELVARIN_TEST_CLOCK_OFFSET seconds instead of from 0, as it would after a
 * long uptime. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

double glfwGetTime(void) {
    static double (*glfwClock)(void);
    if (glfwClock == NULL) {
        *(void**)&glfwClock = dlsym(RTLD_NEXT, "glfwGetTime");
    }
    const char* offset = getenv("PELVARIN_TEST_CLOCK_OFFSET");
    return (offset != NULL ? atof(offset) : 0.0) + glfwClock();
}
