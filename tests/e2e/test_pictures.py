"""The one picture class of the desktop's and the page's tests: a picture
survives its PNG encoding, and a failing comparison leaves the picture drawn
and a picture of where it differs in the test log's folder, naming both and
the command that redraws the references; a passing one leaves nothing."""

import os
import tempfile
import unittest
from unittest import mock

from harness import pictures
from harness.pictures import Picture

# Three by two pixels; the changed picture differs by 20 levels in one
# channel of its middle top pixel and by 3 in one of its last.
DRAWN = bytes(range(0, 18 * 10, 10))
CHANGED = DRAWN[:4] + bytes([DRAWN[4] + 20]) + DRAWN[5:17] + bytes([DRAWN[17] + 3])


class Comparison(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="pelvarin-pictures-")
        self.addCleanup(folder.cleanup)
        self.log_dir = os.path.join(folder.name, "log")
        patch = mock.patch.object(pictures, "TEST_LOG_DIR", self.log_dir)
        patch.start()
        self.addCleanup(patch.stop)

    def test_a_picture_survives_its_png(self):
        picture = Picture(3, 2, DRAWN)
        again = Picture.from_png(picture.png())
        self.assertEqual((again.width, again.height, again.rgb), (3, 2, DRAWN))

    def test_what_a_comparison_leaves_behind(self):
        drawn, expected = Picture(3, 2, DRAWN), Picture(3, 2, CHANGED)
        cases = (
            # name, expected picture, levels, share, difference picture left or None
            ("the same picture", drawn, 0, 0.0, None),
            ("within the levels", expected, 20, 0.0, None),
            ("within the share", expected, 0, 2 / 6, None),
            ("two pixels off", expected, 0, 0.0, [0] * 3 + [255] * 3 + [0] * 9 + [255] * 3),
            ("one pixel off", expected, 3, 0.0, [0] * 3 + [255] * 3 + [0] * 12),
            ("another size", Picture(2, 3, DRAWN), 255, 1.0, [255] * 18),
        )
        for name, other, levels, share, difference in cases:
            with self.subTest(name):
                failure = drawn.mismatch(other, name.replace(" ", "-"), levels, share)
                drawn_path = os.path.join(self.log_dir, name.replace(" ", "-") + ".png")
                where_path = os.path.join(self.log_dir, name.replace(" ", "-") + "-difference.png")
                if difference is None:
                    self.assertIsNone(failure)
                    self.assertFalse(os.path.exists(drawn_path))
                    continue
                for part in (drawn_path, where_path, "scripts/update-references"):
                    self.assertIn(part, failure)
                with open(drawn_path, "rb") as file:
                    self.assertEqual(Picture.from_png(file.read()).rgb, DRAWN)
                with open(where_path, "rb") as file:
                    self.assertEqual(list(Picture.from_png(file.read()).rgb), difference)


if __name__ == "__main__":
    unittest.main()
