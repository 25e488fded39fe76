"""What a page that embeds or tests the program relies on: its first canvas
is the program's, 800 x 600 CSS pixels without border or padding; the
program's standard output shows in <pre id="stdout"> exactly, each line
ending in a newline; <pre id="status"> stays empty while it runs. Its key
line names every key of the key table (src/app/keys.txt) with what it does."""

from page import KEYS, VERSION, PageTestCase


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

    def test_the_key_line_names_every_key_and_what_it_does(self):
        page = self.started_page()
        text = " ".join(page.evaluate("document.body.innerText").split())
        for key in KEYS:
            with self.subTest(key["label"]):
                self.assertIn("%s %s" % (key["label"], key["effect"]), text)
