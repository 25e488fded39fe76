"""The page against the desktop build (build/, the default preset): the same
seven looks, reached by the same keys at a held clock of 0.6 s, the page in
the browser under test (Chromium's SwiftShader, Firefox's and WebKitGTK's
WebGL on Mesa's llvmpipe) and the program under Xvfb on llvmpipe. A look
may differ in at most 1 % of its pixels by more than 24 levels in any
channel: the two rasterisers place edges and round a little apart, and a
wrong look, a missing texture or a wrong angle differs by far more."""

from looks import LOOKS, photograph_looks
from page import PageTestCase, Picture

import harness  # noqa: E402, page puts it on the module path

CLOCK = 0.6


class AgainstTheDesktop(PageTestCase, harness.ProgramTestCase):
    def test_looks_match_the_desktop_builds(self):
        page = self.started_page(CLOCK)
        web = photograph_looks(page.act, page.photograph)
        program = self.start_with_window(env=harness.frozen_clock(CLOCK))
        desktop = photograph_looks(
            lambda key, action: program.key(key, action),
            program.picture_after)
        for name, _ in LOOKS:
            with self.subTest(name):
                self.assertAlike(Picture.from_png(web[name]), desktop[name], name + " in the page",
                                 levels=24, share=0.01)
