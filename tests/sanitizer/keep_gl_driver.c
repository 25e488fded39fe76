/* keep_gl_driver.c
 * Linked into every executable of the sanitizer build. Mesa unloads its
 * driver when GLFW closes the display (and, on Wayland, its EGL library as
 * well), before LeakSanitizer looks at the heap at exit: the memory their
 * globals still point to would then be reported as leaked, from frames in no
 * known module. Opening the same libraries once more, never to be unloaded,
 * keeps them mapped to the end. */
#include <dlfcn.h>

static const char* const keptLibraries[] = {PELVARIN_KEPT_LIBRARIES};

__attribute__((constructor)) static void keepGlDriver(void) {
    for (unsigned i = 0; i < sizeof keptLibraries / sizeof keptLibraries[0]; ++i) {
        dlopen(keptLibraries[i], RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
}
