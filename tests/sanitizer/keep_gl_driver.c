/* keep_gl_driver.c
 * Linked into every executable of the sanitizer build. Mesa unloads its
 * driver when GLFW closes the X display, before LeakSanitizer looks at the
 * heap at exit: the memory the driver's globals still point to would then
 * be reported as leaked, from frames in no known module. Opening the same
 * driver once more, never to be unloaded, keeps it mapped to the end. */
#include <dlfcn.h>

__attribute__((constructor)) static void keepGlDriver(void) {
    dlopen(PELVARIN_GL_DRIVER, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
}
