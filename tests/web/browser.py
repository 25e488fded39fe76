"""The page-driver interface the page's tests are written against once, and
the engine they run in: PELVARIN_BROWSER names it (scripts/test --browser),
Chromium where it is unset. Each engine has a backend of its own, a class
with these members, and every difference between engines lives there:

    Backend(server, scripts, webgl2=True, unpaced=False)
        a fresh browser, with a profile folder of its own, showing the page
        that `server` serves; each of `scripts` runs before any script of the
        page's own; without WebGL 2 where webgl2 is false; drawing as fast
        as it can, not paced by the display, where unpaced is true
    backend.title            the engine's name as people know it
    backend.version          the version line the program prints first there
    backend.draws_unpaced    whether the engine can draw unpaced at all
    backend.unlinked_program what the engine reports a frame drawn with a
                             program that did not link
    backend.places_keys      whether a key event can carry a place on the
                             keyboard other than its character's
    backend.repeats_keys     whether a held key's repeated presses arrive
    backend.evaluate(expression)
                             the expression's value in the page, as JSON
    backend.key(kind, key, repeat=False)
                             one real key event, "down" or "up", of a key
                             given as (place, character, key code)
    backend.pointer(kind, x, y, touch=False)
                             one real press, "down" or "up", of the mouse's
                             main button, or of a finger where touch is
                             true, at the page's point x, y
    backend.set_width(width) the page shown in a window `width` CSS pixels wide
    backend.crash_gpu_process
                             a function that ends the engine's GPU process,
                             as a driver reset would, or None where it has none
    backend.screenshot_png(box)
                             the WIDTH x HEIGHT pixels at the box's x and y
                             as the browser shows them, a PNG
    backend.problems(expected)
                             uncaught exceptions, console errors and WebGL
                             errors the page has shown but those expected
    backend.failed_download(problem)
                             whether one of the problems is the engine's own
                             report of a download that failed
    backend.close()          the browser ended and its folders removed
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, ROOT)
import harness  # noqa: E402

WIDTH, HEIGHT = 800, 600
# Each browser's viewport: room for the page around the canvas, within the
# 1280 x 1024 screen of the harness's Xvfb.
VIEWPORT = {"width": 1000, "height": 1000}
TIMEOUT = 60.0
ENGINES = ("chromium", "firefox", "webkit")
ENGINE = os.environ.get("PELVARIN_BROWSER") or "chromium"


class BrowserError(AssertionError):
    pass


# What a signal must end before the run does: browsers, their folders, servers.
_live = []


def live(thing):
    """Keeps `thing` to be closed, should a signal end the run before it is."""
    _live.append(thing)


def gone(thing):
    if thing in _live:
        _live.remove(thing)


def _close_all_and_exit(number, _):
    # unittest takes SystemExit for a test's error and runs on, so the end is os._exit's.
    while _live:
        _live.pop().close()
    os._exit(128 + number)


for _number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
    signal.signal(_number, _close_all_and_exit)


def end_process_group(process):
    """The process, and whatever it started that is still in its group."""
    harness.stop_process(process)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Folder:
    """A temporary folder of its own, removed by close() or a signal that ends the run."""

    def __init__(self, name):
        self.path = tempfile.mkdtemp(prefix="pelvarin-%s-" % name)
        live(self)

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)
        gone(self)


def private_environment(folder, display):
    """The environment of a browser on `display` that keeps everything it
    writes, its home, caches and temporary files, inside `folder`."""
    for name in ("home", "tmp"):
        os.makedirs(os.path.join(folder, name), exist_ok=True)
    home = os.path.join(folder, "home")
    return display.env(HOME=home, TMPDIR=os.path.join(folder, "tmp"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"),
                       XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_RUNTIME_DIR=None, DBUS_SESSION_BUS_ADDRESS=None)


def backend(engine=ENGINE):
    """The backend class of the engine."""
    if engine == "chromium":
        from chromium import Chromium
        return Chromium
    if engine == "firefox":
        from firefox import Firefox
        return Firefox
    if engine == "webkit":
        from webkit import WebKit
        return WebKit
    raise BrowserError("no browser engine named %r; there are %s" % (engine, ", ".join(ENGINES)))


class BrowserProcess:
    """A browser, or the driver that starts it, on an Xvfb of its own, with
    its output in a log and everything else it writes in `folder` (a Folder
    of its own); close() ends it, whatever it started and the display,
    however it ended, and leaves the folder to its owner."""

    def __init__(self, folder, command):
        self.display = self.process = None
        self.log = open(os.path.join(folder.path, "log"), "wb")
        try:
            self.display = harness.VirtualDisplay()
            self.process = harness.start(
                command, env=private_environment(folder.path, self.display),
                stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                start_new_session=True)
        except BaseException:
            self.close()
            raise

    def printed(self):
        with open(self.log.name, "rb") as file:
            return file.read()

    def output(self):
        return self.printed().decode("utf-8", "replace")[-4000:]

    def close(self, grace=0):
        """Ends it all, after `grace` seconds for the process to end by itself."""
        if self.process:
            try:
                self.process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                pass
            end_process_group(self.process)
            self.process = None
        if self.display:
            self.display.close()
            self.display = None
        self.log.close()
