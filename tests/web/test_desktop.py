"""The page against the desktop build (build/, the default preset): the same
seven looks, reached by the same keys at a held clock of 0.6 s, the page in
the browser under test (Chromium's SwiftShader, Firefox's and WebKitGTK's
WebGL on Mesa's llvmpipe) and the program under Xvfb on llvmpipe. A look
may differ in at most 1 % of its pixels by more than 24 levels in any
channel: the two rasterisers place edges and round a little apart, and a
wrong look, a missing texture or a wrong angle differs by far more."""

import os
import sys

from looks import LOOKS, photograph_looks
from page import SOURCE_DIR, PageTestCase, Picture

sys.path.insert(0, SOURCE_DIR)
import harness  # noqa: E402

CLOCK = 0.6


class AgainstTheDesktop(PageTestCase, harness.ProgramTestCase):
    def test_looks_match_the_desktop_builds(self):
        page = self.started_page(CLOCK)
        web = photograph_looks(page.act, page.photograph)
        program = self.start_with_window(env=harness.frozen_clock(CLOCK))
        desktop = photograph_looks(
            lambda key, action: program.key(key, action),
            lambda: program.picture_after().rgb)
        for name, _ in LOOKS:
            with self.subTest(name):
                off = Picture.from_png(web[name]).pixels_off(Picture(desktop[name]), 24)
                self.assertLessEqual(off, 0.01, "%.3f %% of pixels off" % (100 * off))
