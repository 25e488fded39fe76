"""The cross-built program, the real binary of another architecture, under
its emulator (qemu-user) on a virtual X server of its own, with real key
events: its window and version line, S, Esc and a missing image."""

import os
import shutil
import unittest

from harness import EMULATOR, ProgramTestCase, frozen_clock, need, version_line
from harness.facts import FIRST_IMAGE


class Emulated(ProgramTestCase):
    def setUp(self):
        need("the emulator %s" % " ".join(EMULATOR),
             EMULATOR and shutil.which(EMULATOR[0]), installs="scripts/install-deps arm64")
        super().setUp()

    def test_window_version_line_and_escape(self):
        self.check_window_version_line_and_escape()

    def test_s_switches_to_cubes_and_back(self):
        # At a stopped clock the cubes are another picture, and the squares
        # come back pixel for pixel.
        program = self.start_with_window(env=frozen_clock(1.0))
        quads = program.picture_after()
        program.key("s")
        cubes = program.picture_after()
        program.key("s")
        quads_again = program.picture_after()
        self.assertGreater(cubes.difference(quads), 0.05)
        self.assertEqual(quads_again.rgb, quads.rgb)
        self.assertEqual(program.quit()[0], 0)

    def test_missing_image_prints_exactly_its_message(self):
        os.remove(os.path.join(self.workdir, FIRST_IMAGE))
        program = self.start_with_window()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout),
                         (0, version_line(stdout) + "Failed to load texture 1\n"))


if __name__ == "__main__":
    unittest.main()
