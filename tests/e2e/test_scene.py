"""The whole program as a user meets it: the picture, the four keys and a
missing image, with real key events and screenshots of the real window.
Most tests stop the program's clock so that pictures taken before and after
a key press can be compared exactly; one lets it run to see the spin."""

import os
import time
import unittest

from harness import BACKGROUND, ProgramTestCase, frozen_clock, run_tool, version_line
from harness.facts import FIRST_IMAGE
from harness.known_faults import known_fault

# Share of channel values allowed to differ between two pictures that should be the same.
SAME = 0.001


class FrozenScene(ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.program = self.start_with_window(env=frozen_clock(0.6))
        self.first = self.program.screenshot()

    def after_key(self, key):
        self.program.key(key)
        return self.program.picture_after()

    def test_objects_are_drawn_over_the_background(self):
        background = self.first.count(BACKGROUND)
        self.assertLess(background, 0.9 * 800 * 600)
        self.assertGreater(background, 0.3 * 800 * 600)
        status, stdout, _ = self.program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))

    def test_s_switches_to_cubes_and_back(self):
        cubes = self.after_key("s")
        self.assertGreater(self.first.difference(cubes), 0.05)
        # A cube's outline contains the outline of the square through its middle.
        self.assertLess(cubes.count(BACKGROUND), self.first.count(BACKGROUND))
        quads = self.after_key("s")
        self.assertLess(self.first.difference(quads), SAME)
        self.assertEqual(self.program.quit()[0], 0)

    def test_r_changes_the_picture_and_three_presses_return(self):
        pictures = [self.first]
        for _ in range(3):
            pictures.append(self.after_key("r"))
        for a in range(3):
            for b in range(a + 1, 3):
                with self.subTest(f"rendering types {a + 1} and {b + 1}"):
                    self.assertGreater(pictures[a].difference(pictures[b]), 0.02)
        self.assertLess(pictures[0].difference(pictures[3]), SAME)
        self.assertEqual(self.program.quit()[0], 0)

    def test_p_shows_outlines_while_held(self):
        self.program.key("p", "down")
        held = self.program.picture_after()
        still_held = self.program.picture_after()
        self.program.key("p", "up")
        released = self.program.picture_after()
        # Outlines leave most of each object's inside at the background colour.
        self.assertGreater(held.count(BACKGROUND), self.first.count(BACKGROUND) + 30000)
        self.assertLess(held.difference(still_held), SAME)
        self.assertLess(self.first.difference(released), SAME)
        self.assertEqual(self.program.quit()[0], 0)

    @known_fault
    def test_resizing_keeps_the_picture_in_the_first_viewport(self):
        run_tool(self.display, "xdotool", "windowsize", "--sync", self.program.window, "1000",
                 "700")
        # Frames drawn after the resize clear the whole of the larger window.
        resized = self.program.picture_after()
        self.assertEqual((resized.width, resized.height), (1000, 700))
        # GL's origin is the bottom left corner: the first picture sits 100
        # rows down in the resized one.
        moved = 0
        for y in range(0, 600, 7):
            for x in range(0, 800, 7):
                before, after = self.first.pixel(x, y), resized.pixel(x, y + 100)
                if max(abs(a - b) for a, b in zip(before, after)) > 8:
                    moved += 1
        self.assertLess(moved, 0.01 * (600 // 7) * (800 // 7))
        self.assertEqual(resized.count(BACKGROUND, region=(800, 0, 1000, 700)), 200 * 700)
        self.assertEqual(resized.count(BACKGROUND, region=(0, 0, 1000, 100)), 1000 * 100)
        self.assertEqual(self.program.quit()[0], 0)


class RunningScene(ProgramTestCase):
    def test_objects_spin_with_the_clock(self):
        program = self.start_with_window()
        before = program.screenshot()
        # The clock runs in real time: half a second turns every object a
        # good half radian, however slow the frames.
        time.sleep(0.5)
        after = program.picture_after()
        self.assertGreater(before.difference(after), 0.01)
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))

    def test_missing_first_image_is_reported_and_drawing_goes_on(self):
        os.remove(os.path.join(self.workdir, FIRST_IMAGE))
        program = self.start_with_window()
        shot = program.screenshot()
        self.assertLess(shot.count(BACKGROUND), 0.9 * 800 * 600)
        status, stdout, _ = program.quit()
        self.assertEqual(status, 0)
        self.assertEqual(stdout, version_line(stdout) + "Failed to load texture 1\n")


if __name__ == "__main__":
    unittest.main()
