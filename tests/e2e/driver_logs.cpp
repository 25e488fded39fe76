/* driver_logs.c
 * What the driver says about a pair of shader sources: compiles each in a
 * real OpenGL 3.3 core context, links the two, and prints for each of the
 * three steps a line "STEP STATUS LENGTH" and then the LENGTH bytes of its
 * whole log, so that a test can expect the driver's own words. With
 * --max-texture-size it prints the context's GL_MAX_TEXTURE_SIZE instead.
 * Usage: driver_logs VERTEX_FILE FRAGMENT_FILE | driver_logs --max-texture-size */
#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The file's bytes, NUL-terminated; a source reaches the driver up to its first NUL. */
static char* readWhole(const char* path) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        return NULL;
    }
    char* bytes = NULL;
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (size >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = malloc((size_t)size + 1);
    }
    if (bytes != NULL && fread(bytes, 1, (size_t)size, file) != (size_t)size) {
        free(bytes);
        bytes = NULL;
    }
    if (bytes != NULL) {
        bytes[size] = '\0';
    }
    fclose(file);
    return bytes;
}

/* Prints STEP's line and log for a shader or a program: GET reads its status
 * (STATUS_NAME) and log length, GET_LOG its log. */
static void printLog(const char* step, unsigned object, GLenum statusName,
                     PFNGLGETSHADERIVPROC get, PFNGLGETSHADERINFOLOGPROC getLog) {
    int status = 0;
    int length = 0;
    get(object, statusName, &status);
    get(object, GL_INFO_LOG_LENGTH, &length);
    char* log = malloc(length > 0 ? (size_t)length : 1);
    getLog(object, length, NULL, log);
    printf("%s %d %d\n", step, status, length > 0 ? length - 1 : 0);
    if (length > 0) {
        fwrite(log, 1, (size_t)length - 1, stdout);
    }
    free(log);
}

static unsigned compile(GLenum type, const char* source, const char* step) {
    const unsigned shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, NULL);
    glCompileShader(shader);
    printLog(step, shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    return shader;
}

static void link(unsigned vertex, unsigned fragment) {
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    printLog("PROGRAM", program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
}

/* A current OpenGL 3.3 core context in a hidden window, as the program asks for one. */
static int makeContext(void) {
    if (!glfwInit()) {
        fprintf(stderr, "driver_logs: GLFW did not start\n");
        return 0;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "driver_logs", NULL, NULL);
    if (window == NULL) {
        fprintf(stderr, "driver_logs: no OpenGL 3.3 core context\n");
        glfwTerminate();
        return 0;
    }
    glfwMakeContextCurrent(window);
    if (gladLoadGL(glfwGetProcAddress) == 0) {
        fprintf(stderr, "driver_logs: the OpenGL functions could not be loaded\n");
        glfwTerminate();
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--max-texture-size") == 0) {
        if (!makeContext()) {
            return 1;
        }
        int size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        printf("%d\n", size);
        glfwTerminate();
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: driver_logs VERTEX_FILE FRAGMENT_FILE | driver_logs --max-texture-size\n");
        return 2;
    }
    char* vertexSource = readWhole(argv[1]);
    char* fragmentSource = readWhole(argv[2]);
    if (vertexSource == NULL || fragmentSource == NULL) {
        fprintf(stderr, "driver_logs: cannot read the sources\n");
        return 1;
    }
    if (!makeContext()) {
        return 1;
    }
    const unsigned vertex = compile(GL_VERTEX_SHADER, vertexSource, "VERTEX");
    const unsigned fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT");
    link(vertex, fragment);
    free(vertexSource);
    free(fragmentSource);
    glfwTerminate();
    return 0;
}
