"""The application shell seen from outside: the window a user gets, what is
printed, and how every start-up failure ends the process."""

import os
import shutil
import tempfile
import unittest

from harness import (BACKGROUND, ProgramTestCase, frozen_clock, gone_reader,
                     helper, null_proc_address, preloadable, run_tool, version_line)


class WindowAndExit(ProgramTestCase):
    def test_window_output_and_escape(self):
        # The clock stands at 0, when no object covers the corners or the
        # middle of the top, left and bottom edges.
        program = self.start_with_window(env=frozen_clock(0.0))
        self.assertEqual(program.title(), "Pelvarin")
        self.assertEqual(program.geometry(), (800, 600))
        shot = program.screenshot()
        for point in ((0, 0), (799, 0), (0, 599), (799, 599), (400, 5), (5, 300), (400, 595)):
            with self.subTest(point=point):
                self.assertEqual(shot.pixel(*point), BACKGROUND)
        status, stdout, _ = program.quit()
        self.assertEqual(status, 0)
        self.assertEqual(stdout, version_line(stdout))

    def test_closing_through_the_window_system_exits_cleanly(self):
        program = self.start_with_window()
        run_tool(self.display, helper("close_window"), program.window)
        status, stdout, _ = program.wait()
        self.assertEqual(status, 0)
        self.assertEqual(stdout, version_line(stdout))


class StartupFailures(ProgramTestCase):
    def test_no_display(self):
        program = self.start(env={"DISPLAY": ""})
        status, stdout, _ = program.wait()
        self.assertEqual((status, stdout), (255, ""))


class NoGlx(ProgramTestCase):
    display_args = ("-extension", "GLX")

    def test_no_gl_window_can_be_made(self):
        status, stdout, _ = self.start().wait()
        self.assertEqual((status, stdout), (255, ""))


class LoaderFailure(ProgramTestCase):
    def test_loader_that_finds_no_function(self):
        env = null_proc_address()
        status, stdout, _ = self.start(env=env).wait()
        self.assertEqual((status, stdout), (255, "Failed to initialize GLAD\n"))
        # Written to a reader that has gone, the message is lost; the status stays.
        with gone_reader() as pipe:
            program = self.start(env=env, stdout=pipe)
        self.assertEqual(program.wait()[0], 255)

    def test_loader_preloaded_from_a_folder_with_separators_in_its_path(self):
        # The dynamic loader would split the path and preload nothing, as
        # from a clone in such a folder.
        folder = tempfile.mkdtemp(prefix="pelvarin-helpers: a folder-")
        self.addCleanup(shutil.rmtree, folder, True)
        library = os.path.join(folder, "null_proc_address.so")
        shutil.copyfile(helper("null_proc_address.so"), library)
        status, stdout, _ = self.start(env={"LD_PRELOAD": preloadable(library)}).wait()
        self.assertEqual((status, stdout), (255, "Failed to initialize GLAD\n"))


if __name__ == "__main__":
    unittest.main()
