//  floor_page.cpp
//  The floor page: what any program on the page's platform pays before it
//  draws anything, GLFW's window on WebGL 2 cleared each frame and nothing
//  else, built with the page's own flags. bench/web_page.py measures the
//  page's first frame and frame time beside it.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

int main() {
    if (!glfwInit()) {
        return -1;
    }
    GLFWwindow* window = glfwCreateWindow(800, 600, "Floor page", nullptr, nullptr);
    if (window == nullptr) {
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    while (!glfwWindowShouldClose(window)) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glfwTerminate();
    return 0;
}
