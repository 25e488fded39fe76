"""The floor page that bench/web_page.py measures the page against: built
with the page, it opens its WebGL 2 canvas and clears frame after frame
without an error, so that its figures stay a floor of a page that runs."""

from page import FLOOR_PAGE_DIR, PageTestCase


class FloorPage(PageTestCase):
    page_dir = FLOOR_PAGE_DIR

    def test_it_clears_frame_after_frame(self):
        page = self.open_page(hold_clock=False)
        page.settle()
