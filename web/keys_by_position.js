//  keys_by_position.js
//  Emscripten's GLFW names a key by KeyboardEvent.keyCode, which follows the
//  character the layout puts on it; GLFW on the desktop names keys by their
//  place on the keyboard, as KeyboardEvent.code does. Its two key handlers
//  are replaced by ones that name each key by its code, with GLFW's values.
(function() {
    var namedKeys = {
        Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59,
        Equal: 61, BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96,
        IntlBackslash: 162, Escape: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260,
        Delete: 261, ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265,
        PageUp: 266, PageDown: 267, Home: 268, End: 269, CapsLock: 280, ScrollLock: 281,
        NumLock: 282, PrintScreen: 283, Pause: 284, NumpadDecimal: 330, NumpadDivide: 331,
        NumpadMultiply: 332, NumpadSubtract: 333, NumpadAdd: 334, NumpadEnter: 335,
        NumpadEqual: 336, ShiftLeft: 340, ControlLeft: 341, AltLeft: 342, MetaLeft: 343,
        ShiftRight: 344, ControlRight: 345, AltRight: 346, MetaRight: 347, ContextMenu: 348
    };

    // GLFW's key value for a place on the keyboard, -1 for one GLFW has no name for.
    function glfwKey(code) {
        var match;
        if ((match = /^Key([A-Z])$/.exec(code))) return match[1].charCodeAt(0);
        if ((match = /^Digit([0-9])$/.exec(code))) return 48 + Number(match[1]);
        if ((match = /^Numpad([0-9])$/.exec(code))) return 320 + Number(match[1]);
        if ((match = /^F([1-9]|1[0-9]|2[0-5])$/.exec(code))) return 289 + Number(match[1]);
        return namedKeys.hasOwnProperty(code) ? namedKeys[code] : -1;
    }

    // onKeyChanged looks the value up again, and GLFW's values need no lookup.
    GLFW.DOMToGLFWKeyCode = function(key) {
        return key;
    };
    GLFW.onKeydown = function(event) {
        GLFW.onKeyChanged(glfwKey(event.code), 1);
        // As emscripten's own handler does: these two would move the focus or the page.
        if (event.code === 'Backspace' || event.code === 'Tab') event.preventDefault();
    };
    GLFW.onKeyup = function(event) {
        GLFW.onKeyChanged(glfwKey(event.code), 0);
    };
})();
