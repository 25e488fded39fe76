/* frame_counter.c
 * Preloaded into the real program to count its frames: each glfwSwapBuffers
 * is counted before it goes on to GLFW's own. The count is kept, as a 64-bit
 * number in the machine's byte order, in the file named by
 * PELVARIN_FRAME_COUNT_FILE, mapped into memory, so that a test can wait for
 * frames while the program runs and scripts/soak can read the total. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;

static volatile uint64_t* mappedCount(void) {
    static volatile uint64_t* count;
    static int tried;
    if (!tried) {
        tried = 1;
        const char* path = getenv("PELVARIN_FRAME_COUNT_FILE");
        const int file = path != NULL ? open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1;
        if (file >= 0 && ftruncate(file, sizeof *count) == 0) {
            void* memory = mmap(NULL, sizeof *count, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
            count = memory != MAP_FAILED ? memory : NULL;
        }
        if (file >= 0) {
            close(file);
        }
    }
    return count;
}

void glfwSwapBuffers(GLFWwindow* window) {
    static void (*glfwOwn)(GLFWwindow*);
    if (glfwOwn == NULL) {
        /* The way POSIX gives to turn dlsym's object pointer into a function pointer. */
        *(void**)&glfwOwn = dlsym(RTLD_NEXT, "glfwSwapBuffers");
    }
    glfwOwn(window);
    volatile uint64_t* count = mappedCount();
    if (count != NULL) {
        ++*count;
    }
}
