/* frame_counter.c
 * Preloaded into the real program by scripts/soak to count its frames: each
 * glfwSwapBuffers is counted before it goes on to GLFW's own, and the count
 * is written to the file named by PELVARIN_FRAME_COUNT_FILE when the
 * program ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef struct GLFWwindow GLFWwindow;

static unsigned long long frames;

void glfwSwapBuffers(GLFWwindow* window) {
    static void (*glfwOwn)(GLFWwindow*);
    if (glfwOwn == NULL) {
        /* The way POSIX gives to turn dlsym's object pointer into a function pointer. */
        *(void**)&glfwOwn = dlsym(RTLD_NEXT, "glfwSwapBuffers");
    }
    ++frames;
    glfwOwn(window);
}

__attribute__((destructor)) static void writeCount(void) {
    const char* path = getenv("PELVARIN_FRAME_COUNT_FILE");
    FILE* file = path != NULL ? fopen(path, "w") : NULL;
    if (file != NULL) {
        fprintf(file, "%llu\n", frames);
        fclose(file);
    }
}
