//  frame_pacing.js
//  glfwSwapBuffers of the web build. The program's own frame loop runs as it
//  is: the swap hands the thread back to the browser (Asyncify unwinds the
//  wasm stack) until the next animation frame, so the browser shows the
//  frame and runs its events, the key callback among them, in between.
mergeInto(LibraryManager.library, {
    glfwSwapBuffers__deps: ['$Asyncify', '$callUserCallback'],
    glfwSwapBuffers__sig: 'vi',
    glfwSwapBuffers: function(window) {
        return Asyncify.handleSleep(function(wakeUp) {
            requestAnimationFrame(function() {
                // What main returns after its first pause never reaches
                // emscripten's own exit, so it is handed on from here.
                if (!Asyncify.asyncPromiseHandlers) {
                    Asyncify.whenDone().then(function(status) {
                        callUserCallback(function() {
                            exit(status);
                        });
                    });
                }
                wakeUp();
            });
        });
    },
});
