"""The front door of the end-to-end harness: every test module and the
scripts that need a display, the window or its pictures (scripts/with-display,
scripts/screenshots, scripts/soak) import what they use from here. The parts
live in modules of their own: processes, displays, pictures, preloads and
program. Also the base class of the tests that start the program."""

import os
import shutil
import tempfile
import unittest

from displays import VirtualDisplay, Weston, driver_version, focused_window, run_tool  # noqa: F401
from pictures import BACKGROUND, Screenshot  # noqa: F401
from preloads import FRAME_COUNTER, clock_offset, frozen_clock, preload  # noqa: F401
from processes import (STARTUP_TIMEOUT, environment, exit_on_signals, gone_reader,  # noqa: F401
                       signals_held, start, stop_process)
from program import BINARY, DATA_FILES, SOURCE_DIR, RunningProgram, copy_data_files  # noqa: F401


class ProgramTestCase(unittest.TestCase):
    """A test with a fresh virtual display and a scratch copy of the data files."""

    display_args = ()

    def setUp(self):
        self.assertTrue(BINARY and os.path.exists(BINARY), "PELVARIN_BINARY is not set")
        self.display = VirtualDisplay(*self.display_args)
        self.addCleanup(self.display.close)
        self.workdir = tempfile.mkdtemp(prefix="pelvarin-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        copy_data_files(self.workdir)

    def start(self, env=None, stdout=None):
        program = RunningProgram(self.display, self.workdir, env, stdout=stdout,
                                 frame_counter=FRAME_COUNTER)
        self.addCleanup(program.kill)
        return program

    def start_with_window(self, env=None):
        program = self.start(env)
        program.find_window()
        program.wait_until_drawn()
        program.settle()
        return program
