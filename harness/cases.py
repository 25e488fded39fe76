"""The base class of the tests that start the program, and what a test
asks of the machine before it starts anything."""

import os
import shutil
import tempfile
import unittest

from .displays import VirtualDisplay
from .driver import version_line
from .environment import BINARY, TOOLS_INSTALLED
from .program import Program, copy_data_files


def need(what, present, installs="scripts/install-deps"):
    """A test's demand for something the machine may lack. Under plain ctest
    the test is skipped with the reason; under scripts/test, which installed
    everything its platform needs, it fails."""
    if present:
        return
    reason = "%s is missing (%s makes it)" % (what, installs)
    if TOOLS_INSTALLED:
        raise AssertionError(reason)
    raise unittest.SkipTest(reason)


# The ids of the test cases that skipped a part this engine or driver cannot
# be asked at all, which the runner does not count as a lack of the machine.
not_applicable = set()


def does_not_apply(test_case, reason):
    """Skips what the engine or driver under test has no means for (a browser
    without an extension, a WebDriver that sends no key repeats): unlike
    need(), no install mends it, so the module still passes on what ran."""
    not_applicable.add(test_case.id())
    test_case.skipTest(reason)


def need_tools(*tools, installs="scripts/install-deps"):
    """need() for commands on the PATH."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    need(", ".join(missing), not missing, installs)


class ProgramTestCase(unittest.TestCase):
    """A test with a fresh virtual display and a scratch copy of the data files."""

    display_args = ()

    def setUp(self):
        need_tools("Xvfb", "xdotool", "xwininfo", "import")
        self.assertTrue(os.path.exists(BINARY), "no program at %s" % BINARY)
        self.display = VirtualDisplay(*self.display_args)
        self.addCleanup(self.display.close)
        self.workdir = tempfile.mkdtemp(prefix="pelvarin-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        copy_data_files(self.workdir)

    def start(self, *, cwd=None, **options):
        """The program, as Program starts it, on this test's display and, unless
        told another, in its working directory; killed when the test ends."""
        program = Program(self.display, cwd or self.workdir, **options)
        self.addCleanup(program.kill)
        return program

    def start_with_window(self, **options):
        """The program once its window is found and shows its frames."""
        program = self.start(**options)
        program.find_window()
        program.picture_after()
        return program

    def check_window_version_line_and_escape(self):
        """The window is the program's, 800 x 600, its output the version line
        alone, and Esc ends it with status 0."""
        program = self.start_with_window()
        self.assertEqual(program.title(), "Pelvarin")
        self.assertEqual(program.geometry(), (800, 600))
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))
