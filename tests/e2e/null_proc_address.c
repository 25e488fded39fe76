/* null_proc_address.c
 * Preloaded into the real program so that every GL function lookup fails,
 * which is the one way to make the loader's initialisation fail on a working
 * driver. */
typedef void (*GLFWglproc)(void);

GLFWglproc glfwGetProcAddress(const char* procname) {
    (void)procname;
    return 0;
}
