"""The page's pictures at a held clock of 0.6 s, photographed in the
browser, against the web reference images in tests/web/reference/, taken
in Chromium (SwiftShader's WebGL 2, with WEBGL_polygon_mode). Two loads of
the page give the same bytes; against the references a picture may differ
in at most 0.2 % of its pixels by more than 16 levels in any channel, room
for a rasteriser's edge pixels on another CPU or another engine and
nothing more. scripts/update-references redraws them."""

import os

from looks import LOOKS, photograph_looks
from browser import ENGINE
from harness import does_not_apply
from page import SOURCE_DIR, PageTestCase, Picture

REFERENCES = os.path.join(SOURCE_DIR, "tests", "web", "reference")
UPDATE = os.environ.get("PELVARIN_UPDATE_REFERENCES") is not None


# How often the page asked for the polygon-mode extension.
COUNT_POLYGON_MODE_ASKS = """
(() => {
    window.polygonModeAsks = 0;
    const proto = WebGL2RenderingContext.prototype;
    const getExtension = proto.getExtension;
    proto.getExtension = function (name) {
        window.polygonModeAsks += name === 'WEBGL_polygon_mode';
        return getExtension.call(this, name);
    };
})();
"""


def photograph_page(page):
    return photograph_looks(page.act, page.photograph)


class Looks(PageTestCase):
    def test_looks_repeat_exactly_and_match_the_references(self):
        if UPDATE and ENGINE != "chromium":
            self.fail("the web references are Chromium's pictures, not %s's" % ENGINE)
        first = photograph_page(self.started_page())
        second = photograph_page(self.started_page())
        for name, _ in LOOKS:
            with self.subTest(name):
                picture = Picture.from_png(first[name])
                self.assertSamePicture(Picture.from_png(second[name]), picture,
                                       name + " on a second load of the page")
                path = os.path.join(REFERENCES, name + ".png")
                if UPDATE:
                    with open(path, "wb") as file:
                        file.write(first[name])
                    continue
                with open(path, "rb") as file:
                    reference = Picture.from_png(file.read())
                self.assertAlike(picture, reference, name, levels=16, share=0.002)

    def test_the_wireframe_is_prepared_on_its_first_frame_not_before(self):
        # Asking for the extension costs a frame milliseconds, which the first need not pay.
        page = self.started_page(scripts=(COUNT_POLYGON_MODE_ASKS,))
        self.assertEqual(page.evaluate("window.polygonModeAsks"), 0)
        page.act("p", "down")
        page.settle()
        page.act("p", "up")
        self.assertGreater(page.evaluate("window.polygonModeAsks"), 0)

    def test_line_fallback_draws_the_wireframe_the_extension_draws(self):
        # Without WEBGL_polygon_mode only the held wireframe is drawn
        # otherwise, as lines, and the filled pictures stay the same.
        page = self.started_page()
        if not page.evaluate("!!document.querySelector('canvas').getContext('webgl2')"
                             ".getExtension('WEBGL_polygon_mode')"):
            does_not_apply(self, "the browser has no WEBGL_polygon_mode: what it draws "
                                 "is the line fallback, which the references test")
        with_extension = photograph_page(page)
        with_lines = photograph_page(self.started_page(hide_polygon_mode=True))
        for name, _ in LOOKS:
            with self.subTest(name):
                drawn = Picture.from_png(with_lines[name])
                expected = Picture.from_png(with_extension[name])
                if name == "cubes_wireframe":
                    self.assertAlike(drawn, expected, name, levels=24, share=0.005)
                    self.assertGreater(drawn.pixels_off(Picture.from_png(
                        with_extension["cubes_type1"]), 24), 0.1, "a wireframe is drawn")
                else:
                    self.assertSamePicture(drawn, expected, name)
