//  last_picture.js
//  glfwTerminate of the web build: emscripten's own, but that the canvas
//  keeps its size, which emscripten's sets to 1 x 1. So the program's last
//  picture stays on the page after it ends, as a closing window shows its
//  last frame, until the visitor reloads the page.
var emscriptenTerminate = LibraryManager.library.glfwTerminate;
mergeInto(LibraryManager.library, {
    $emscriptenTerminate: emscriptenTerminate,
    glfwTerminate__deps: ['$emscriptenTerminate', '$GLFW'],
    glfwTerminate: function() {
        var canvas = Module['canvas'];
        // Own properties hide the element's size for the call, and go after it.
        Object.defineProperty(canvas, 'width', {value: canvas.width, writable: true, configurable: true});
        Object.defineProperty(canvas, 'height', {value: canvas.height, writable: true, configurable: true});
        emscriptenTerminate();
        delete canvas.width;
        delete canvas.height;
    },
});
