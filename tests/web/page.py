"""The built page served on 127.0.0.1 and opened in a fresh browser of the
engine under test (browser.py), with the page-level holds the tests need,
set before any of its scripts runs: GLFW's clock held through
performance.now, frames counted by their clear, key repeats counted as the
page gets them, and optionally an extension or WebGL 2 itself taken away."""

import json
import os
import re
import shutil
import subprocess
import time
import unittest

from browser import ENGINE, TIMEOUT, backend, gone, harness, live
from harness import CLEAR_COLOUR, DATA_FILES, KEYS, Picture  # noqa: F401

SOURCE_DIR = os.environ.get("PELVARIN_SOURCE_DIR", "")
PAGE_DIR = os.environ.get("PELVARIN_WEB_PAGE", "")
# The floor page bench/web_page.py measures the page against.
FLOOR_PAGE_DIR = os.environ.get("PELVARIN_FLOOR_PAGE", "")
SERVER = os.path.join(SOURCE_DIR, "web", "serve.py")
PACK_DATA = os.path.join(SOURCE_DIR, "cmake", "pack_data.cmake")
PACKAGER = os.environ.get("PELVARIN_FILE_PACKAGER", "")
# What the program prints first there.
VERSION = backend().version

# The clock starts held at 0 ms, which glfwInit then takes as its start, so
# a later hold at t seconds gives the program the time t exactly.
HOLD_CLOCK = """
(() => {
    let held = 0;
    performance.now = () => held;
    window.holdClock = (seconds) => { held = 1000 * seconds; };
})();
"""
# A browser without WebGL 2 may have no such interface at all.
COUNT_FRAMES = """
(() => {
    window.framesCleared = 0;
    if (typeof WebGL2RenderingContext === 'undefined') return;
    const clear = WebGL2RenderingContext.prototype.clear;
    WebGL2RenderingContext.prototype.clear = function (mask) {
        window.framesCleared += 1;
        return clear.call(this, mask);
    };
})();
"""
COUNT_KEY_REPEATS = """
(() => {
    window.keyRepeats = 0;
    window.addEventListener('keydown', (event) => { window.keyRepeats += event.repeat; }, true);
})();
"""
HIDE_POLYGON_MODE = """
(() => {
    const proto = WebGL2RenderingContext.prototype;
    const getExtension = proto.getExtension;
    const supported = proto.getSupportedExtensions;
    proto.getExtension = function (name) {
        return name === 'WEBGL_polygon_mode' ? null : getExtension.call(this, name);
    };
    proto.getSupportedExtensions = function () {
        return supported.call(this).filter((name) => name !== 'WEBGL_polygon_mode');
    };
})();
"""


# Keys as a US layout has them: the place on the keyboard, the character, the key code.
ESCAPE = ("Escape", "Escape", 27)
KEY_P = ("KeyP", "p", 80)
KEY_R = ("KeyR", "r", 82)
KEY_S = ("KeyS", "s", 83)
KEYS_BY_NAME = {"Escape": ESCAPE, "p": KEY_P, "r": KEY_R, "s": KEY_S}


class Server:
    """web/serve.py on the page's folder, on the first free port from 8180."""

    def __init__(self, folder=PAGE_DIR):
        self.folder = folder
        self.process = harness.start(["python3", SERVER, folder, "8180"],
                                     stdout=subprocess.PIPE, text=True)
        live(self)
        self.url = self.process.stdout.readline().strip()
        if not self.url:
            self.close()
            raise AssertionError("the page's server did not start")

    def serving(self, folder):
        """A server of the same kind on another folder."""
        return Server(folder)

    def close(self):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        gone(self)


KEEP = object()
# A folder in the file's place, with a file in it: the packager packs no empty folder.
DIRECTORY = object()


def page_with_data(folder, changes):
    """A copy of the page in `folder` whose data package holds the program's
    data files with `changes` made: a path mapped to None is left out, to
    DIRECTORY is a folder, to bytes is written with them. Packed by the
    build's own packing script."""
    shutil.copytree(PAGE_DIR, folder, dirs_exist_ok=True)
    data = os.path.join(folder, "data")
    packed = []
    for name in DATA_FILES:
        content = changes.get(name, KEEP)
        if content is None:
            continue
        os.makedirs(os.path.dirname(os.path.join(data, name)), exist_ok=True)
        if content is DIRECTORY:
            os.makedirs(os.path.join(data, name))
            with open(os.path.join(data, name, "inside"), "wb"):
                pass
        elif content is KEEP:
            shutil.copyfile(os.path.join(SOURCE_DIR, name), os.path.join(data, name))
        else:
            with open(os.path.join(data, name), "wb") as file:
                file.write(content)
        packed.append(name)
    subprocess.run(["cmake", "-DPACKAGER=" + PACKAGER, "-DOUTPUT_DIR=" + folder,
                    "-DSOURCE_DIR=" + data, "-DFILES=" + ";".join(packed), "-P", PACK_DATA],
                   check=True, capture_output=True, timeout=60)
    return folder


class Page:
    """One load of the page in a browser of its own; closed by close()."""

    def __init__(self, server, hold_clock=True, hide_polygon_mode=False, webgl2=True,
                 unpaced=False, scripts=(), engine=ENGINE):
        scripts = [COUNT_FRAMES, COUNT_KEY_REPEATS, *scripts]
        if hold_clock:
            scripts.append(HOLD_CLOCK)
        if hide_polygon_mode:
            scripts.append(HIDE_POLYGON_MODE)
        self.browser = backend(engine)(server, scripts, webgl2=webgl2, unpaced=unpaced)
        # Console lines a test expects, as drawing with a program that did not link makes.
        self.expected_errors = set()

    def evaluate(self, expression):
        return self.browser.evaluate(expression)

    def wait_until(self, expression, what, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while not self.evaluate(expression):
            if time.monotonic() > deadline:
                raise AssertionError("%s within %g s; printed so far:\n%s"
                                     % (what, timeout, self.stdout()))
            time.sleep(0.02)

    def frames(self):
        return self.evaluate("window.framesCleared")

    def settle(self, frames=3):
        """Waits until the program has drawn `frames` more frames."""
        target = self.frames() + frames
        self.wait_until("window.framesCleared >= %d" % target, "no %d more frames" % frames)

    def hold_clock(self, seconds):
        """Holds GLFW's clock at `seconds` from the first frame on, and waits for that frame."""
        self.wait_until("window.framesCleared > 0", "no first frame")
        self.evaluate("holdClock(%r)" % seconds)
        self.settle()

    def stdout(self):
        return self.evaluate("document.getElementById('stdout').textContent")

    def status(self):
        return self.evaluate("document.getElementById('status').textContent")

    def wait_for_status(self, timeout=TIMEOUT):
        self.wait_until("document.getElementById('status').textContent !== ''",
                        "the program did not end", timeout)
        return self.status()

    def canvas_box(self):
        return self.evaluate("""(() => {
            const canvas = document.querySelector('canvas');
            const box = canvas.getBoundingClientRect();
            const style = getComputedStyle(canvas);
            return {x: box.x, y: box.y, width: box.width, height: box.height,
                    border: style.borderTopWidth, padding: style.paddingTop};
        })()""")

    def screenshot_png(self):
        """The canvas as the browser shows it, in the browser's own PNG encoding."""
        return self.browser.screenshot_png(self.canvas_box())

    def screenshot(self):
        return Picture.from_png(self.screenshot_png())

    def key(self, kind, key, repeat=False):
        """One real key event, "down" or "up", through the browser's input pipeline."""
        self.browser.key(kind, key, repeat)

    def press(self, key):
        self.key("down", key)
        self.key("up", key)

    def act(self, name, action):
        """A key named as the desktop harness names it: press, down or up."""
        key = KEYS_BY_NAME[name]
        if action == "press":
            self.press(key)
        else:
            self.key(action, key)

    def box_of(self, selector):
        """The page box of the first element the CSS selector picks."""
        return self.evaluate("""(() => {
            const box = document.querySelector(%s).getBoundingClientRect();
            return {x: box.x, y: box.y, width: box.width, height: box.height};
        })()""" % json.dumps(selector))

    def pointer(self, kind, selector, touch=False):
        """A real press, "down" or "up", of the mouse or a finger on the element's middle."""
        box = self.box_of(selector)
        self.browser.pointer(kind, box["x"] + box["width"] / 2, box["y"] + box["height"] / 2,
                             touch)

    def notice(self):
        """The page's own line about the program: why it cannot run, or that it ended."""
        return self.evaluate("document.getElementById('notice').textContent")

    def photograph(self):
        """The canvas as the browser encodes it, once the program has drawn what was sent."""
        self.settle()
        return self.screenshot_png()

    def after_press(self, key):
        """The picture once the program has drawn what a press of the key makes."""
        self.press(key)
        self.settle()
        return self.screenshot()

    def problems(self):
        """Uncaught exceptions, console errors and WebGL errors the page has
        shown, but those a test has said it expects."""
        return self.browser.problems(self.expected_errors)

    def close(self):
        self.browser.close()


class PageTestCase(unittest.TestCase):
    """Tests of the page, served once for the test class; every page a test
    opens must end its run without an uncaught exception or a console or
    WebGL error."""

    page_dir = PAGE_DIR

    @classmethod
    def setUpClass(cls):
        assert PAGE_DIR and os.path.exists(os.path.join(PAGE_DIR, "index.html")), \
            "PELVARIN_WEB_PAGE names no built page"
        cls.server = Server(cls.page_dir)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def open_page(self, server=None, **options):
        page = Page(server or self.server, **options)
        self.addCleanup(page.close)
        self.addCleanup(lambda: self.assertEqual(page.problems(), []))
        return page

    def assertAlike(self, picture, expected, what, levels=0, share=0.0):
        """At most `share` of the pixels differ by more than `levels`; a
        failure leaves both pictures beside the test's log, named for the
        test and `what`."""
        name = re.sub(r"[^A-Za-z0-9]+", "-", "%s %s" % (self.id(), what)).strip("-")
        failure = picture.mismatch(expected, name, levels, share)
        if failure:
            self.fail(failure)

    def assertSamePicture(self, picture, expected, message="the same picture"):
        self.assertAlike(picture, expected, message)

    def started_page(self, seconds=0.6, **options):
        """A page whose program draws at a held clock of `seconds`."""
        page = self.open_page(**options)
        page.hold_clock(seconds)
        return page
