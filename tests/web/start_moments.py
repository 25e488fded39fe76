"""The moments of a page's start, timed from the page itself in
milliseconds from navigation (performance.now): the first time each
happens, the wasm module instantiated, the WebGL context made, the shader
program's link status read, each picture's mipmaps made, the first frame's
clear and the next one, which the browser runs once the first frame has
been handed on to be shown. A page that makes no shader program or picture,
as the floor page, has no such moments."""

import json

CONTEXT_MADE, FIRST_CLEAR, FIRST_SHOWN = "context made", "first frame's clear", "first frame shown"
# The program's own, which the floor page has not.
PROGRAM_MOMENTS = ("shader program linked", "first picture uploaded", "second picture uploaded")
# In the order they happen on the page.
MOMENTS = ("module instantiated", CONTEXT_MADE, *PROGRAM_MOMENTS, FIRST_CLEAR, FIRST_SHOWN)
FLOOR_PAGE_MOMENTS = tuple(moment for moment in MOMENTS if moment not in PROGRAM_MOMENTS)

SCRIPT = """
(() => {
    const moments = window.startMoments = {};
    const mark = (name) => { if (!(name in moments)) moments[name] = performance.now(); };
    const after = (object, name, moment) => {
        const call = object[name];
        object[name] = function (...values) {
            const result = call.apply(this, values);
            const named = moment(values, result);
            if (named) mark(named);
            return result;
        };
    };
    for (const name of ['instantiate', 'instantiateStreaming']) {
        const call = WebAssembly[name];
        WebAssembly[name] = function (...values) {
            const result = call.apply(this, values);
            result.then(() => mark('module instantiated'), () => {});
            return result;
        };
    }
    after(HTMLCanvasElement.prototype, 'getContext', (values, context) =>
        context && 'context made');
    const gl = WebGL2RenderingContext.prototype;
    after(gl, 'getProgramParameter', (values) =>
        values[1] === gl.LINK_STATUS && 'shader program linked');
    let pictures = 0;
    after(gl, 'generateMipmap', () =>
        pictures++ === 0 ? 'first picture uploaded' : 'second picture uploaded');
    let clears = 0;
    const clear = gl.clear;
    gl.clear = function (mask) {
        mark(clears++ === 0 ? "first frame's clear" : 'first frame shown');
        return clear.call(this, mask);
    };
})();
"""


def wait_for_first_frame(page):
    page.wait_until("%s in window.startMoments" % json.dumps(FIRST_SHOWN), "no first frame shown")


def start_moments(page):
    """Each moment the page has reached, with its time."""
    return page.evaluate("window.startMoments")
