"""The moments bench/web_page.py times a start by (start_moments.py): each
one a page reaches is timed, in the order the page reaches them, on the
page and on the floor page, which makes no shader program and no picture.
A moment missed or timed out of its place would leave the benchmark's
account of where a first frame goes wrong without a word."""

from page import FLOOR_PAGE_DIR, PageTestCase
from start_moments import FLOOR_PAGE_MOMENTS, MOMENTS, SCRIPT, start_moments, wait_for_first_frame


class StartMoments(PageTestCase):
    def test_each_moment_is_timed_in_its_order(self):
        floor_server = self.server.serving(FLOOR_PAGE_DIR)
        self.addCleanup(floor_server.close)
        for name, server, expected in (("the page", self.server, MOMENTS),
                                       ("the floor page", floor_server, FLOOR_PAGE_MOMENTS)):
            with self.subTest(name):
                page = self.open_page(server, hold_clock=False, scripts=(SCRIPT,))
                wait_for_first_frame(page)
                moments = start_moments(page)
                self.assertEqual(sorted(moments, key=moments.get), list(expected))
