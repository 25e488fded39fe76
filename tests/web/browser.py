"""The page-driver interface the page's tests are written against once, and
the engine they run in: PELVARIN_BROWSER names it (scripts/test --browser),
Chromium where it is unset. Each engine has a backend of its own, a class
with these members, and every difference between engines lives there:

    Backend(server, scripts, webgl2=True, unpaced=False)
        a fresh browser, with a profile folder of its own, showing the page
        that `server` serves; each of `scripts` runs before any script of the
        page's own; without WebGL 2 where webgl2 is false; drawing as fast
        as it can, not paced by the display, where unpaced is true
    backend.version          the version line the program prints first there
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
    backend.screenshot_png(box)
                             the WIDTH x HEIGHT pixels at the box's x and y
                             as the browser shows them, a PNG
    backend.problems(expected)
                             uncaught exceptions, console errors and WebGL
                             errors the page has shown but those expected
    backend.close()          the browser ended and its folders removed
"""

import os
import shutil
import tempfile

WIDTH, HEIGHT = 800, 600
TIMEOUT = 60.0
ENGINES = ("chromium", "firefox", "webkit")
ENGINE = os.environ.get("PELVARIN_BROWSER") or "chromium"


class BrowserError(AssertionError):
    pass


def temporary_folder(engine):
    return tempfile.mkdtemp(prefix="pelvarin-%s-" % engine)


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
