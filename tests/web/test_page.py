"""What a page that embeds or tests the program relies on: its first canvas
is the program's, 800 x 600 CSS pixels without border or padding; the
program's standard output shows in <pre id="stdout"> exactly, each line
ending in a newline; <pre id="status"> stays empty while it runs."""

from page import VERSION, PageTestCase


class PageContract(PageTestCase):
    def test_the_first_canvas_is_the_programs_and_its_output_shows(self):
        page = self.started_page()
        box = page.canvas_box()
        self.assertEqual((box["width"], box["height"], box["border"], box["padding"]),
                         (800, 600, "0px", "0px"))
        self.assertTrue(page.evaluate(
            "document.querySelector('canvas') === Module.canvas"), "the program draws on it")
        self.assertEqual(page.stdout(), VERSION + "\n")
        self.assertEqual(page.status(), "")
