"""The page as a visitor meets it: a heading and a line saying what it shows
above the canvas; the canvas scaled down with its shape kept in a window too
narrow for it, its drawing buffer still 800 x 600; buttons for S, R, P and
Esc that a click or a touch presses as the keyboard would; after Esc the last
picture kept with a line saying that reloading starts the program again,
and a reload that does; and from a file: address, a line saying how to
serve the page instead."""

import pathlib
import time
from types import SimpleNamespace

from browser import TIMEOUT, BrowserError
from page import ESCAPE, KEY_P, KEY_R, KEY_S, PAGE_DIR, VERSION, PageTestCase

BUTTONS = {"S": "[data-code=KeyS]", "R": "[data-code=KeyR]", "P": "[data-code=KeyP]",
           "Esc": "[data-code=Escape]"}


class Visitor(PageTestCase):
    def test_a_heading_and_a_line_stand_above_the_canvas(self):
        page = self.started_page()
        heading = page.evaluate("""(() => {
            const heading = document.querySelector('h1');
            const line = heading.nextElementSibling;
            return {name: heading.textContent, line: line.textContent,
                    bottom: line.getBoundingClientRect().bottom};
        })()""")
        self.assertEqual(heading["name"], "Pelvarin")
        self.assertIn("cubes", heading["line"])
        self.assertLessEqual(heading["bottom"], page.canvas_box()["y"])

    def test_the_canvas_keeps_its_shape_in_a_narrow_window(self):
        cases = (
            # name, window width
            ("wide window", 1000),
            ("a phone held upright", 420),
            ("the narrowest phone", 320),
        )
        for name, window in cases:
            with self.subTest(name):
                page = self.started_page()
                page.browser.set_width(window)
                page.settle()
                # The body's margins, 24 pixels each side, stand beside it.
                room = page.evaluate("document.documentElement.clientWidth") - 48
                self.assertEqual(room < 800, window < 800, "a window as narrow as asked")
                box = page.canvas_box()
                width = min(800, room)
                self.assertEqual(box["width"], width)
                self.assertAlmostEqual(box["height"], width * 3 / 4, delta=0.5)
                self.assertEqual(page.evaluate("[Module.canvas.width, Module.canvas.height]"),
                                 [800, 600], "the drawing buffer stays 800 x 600")
                self.assertFalse(page.evaluate(
                    "document.documentElement.scrollWidth > innerWidth"), "nothing scrolls sideways")

    def test_buttons_press_the_keys(self):
        for touch in (False, True):
            with self.subTest("touch" if touch else "click"):
                page = self.started_page()
                quads = page.screenshot()
                self.click(page, "S", touch)
                cubes = page.screenshot()
                self.assertSamePicture(page.after_press(KEY_S), quads,
                                       "the keyboard's S undoes the button's")
                self.assertSamePicture(page.after_press(KEY_S), cubes, "the button is the key")

                self.click(page, "R", touch)
                second = page.screenshot()
                page.press(KEY_R)
                self.assertNotEqual(page.after_press(KEY_R).rgb, second.rgb)
                self.assertSamePicture(page.screenshot(), cubes, "button, key, key: three steps")

                page.key("down", KEY_P)
                page.settle()
                wireframe = page.screenshot()
                page.key("up", KEY_P)
                page.pointer("down", BUTTONS["P"], touch)
                page.settle()
                self.assertSamePicture(page.screenshot(), wireframe, "P held by the button")
                page.settle()
                self.assertSamePicture(page.screenshot(), wireframe, "and still while held")
                page.pointer("up", BUTTONS["P"], touch)
                page.settle()
                self.assertSamePicture(page.screenshot(), cubes, "P let go")

                page.pointer("down", BUTTONS["Esc"], touch)
                self.assertEqual(page.wait_for_status(), "exit status 0")
                page.pointer("up", BUTTONS["Esc"], touch)

    def click(self, page, button, touch):
        page.pointer("down", BUTTONS[button], touch)
        page.pointer("up", BUTTONS[button], touch)
        page.settle()

    def test_after_esc_the_last_picture_stays_and_a_reload_starts_again(self):
        page = self.started_page()
        last = page.after_press(KEY_S)
        page.press(ESCAPE)
        self.assertEqual(page.wait_for_status(), "exit status 0")
        self.assertEqual(page.evaluate("[Module.canvas.width, Module.canvas.height]"), [800, 600])
        self.assertSamePicture(page.screenshot(), last, "the last picture stays")
        self.assertIn("Reloading the page starts it again", page.notice())

        page.evaluate("(window.before = true, location.reload())")
        deadline = time.monotonic() + TIMEOUT
        while not self.reloaded(page):
            self.assertLess(time.monotonic(), deadline, "no program after the reload")
            time.sleep(0.02)
        self.assertEqual((page.stdout(), page.status(), page.notice()), (VERSION + "\n", "", ""))

    @staticmethod
    def reloaded(page):
        """Whether the new document's program draws; while it comes, the old
        one's may be gone under the question."""
        try:
            return page.evaluate("window.before === undefined && window.framesCleared > 2 && "
                                 "document.getElementById('status') !== null")
        except BrowserError:
            return False

    def test_from_a_file_address_the_page_says_how_to_serve_it(self):
        address = (pathlib.Path(PAGE_DIR).resolve() / "index.html").as_uri()
        page = self.open_page(server=SimpleNamespace(url=address, folder=PAGE_DIR))
        page.wait_until("document.getElementById('notice').textContent !== ''",
                        "no line about the file: address")
        self.assertIn("file: address", page.notice())
        self.assertIn("scripts/run --platform web", page.notice())
        self.assertEqual((page.stdout(), page.status(), page.frames()), ("", "", 0))
