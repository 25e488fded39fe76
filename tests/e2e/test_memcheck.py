"""The real binary under Valgrind's Memcheck: start-up, every key, a few
hundred frames and Esc, with no memory error anywhere in our own code."""

import os
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

import harness
from harness import SOURCE_DIR, ProgramTestCase

SUPPRESSIONS = os.path.join(SOURCE_DIR, "tests", "sanitizer", "valgrind.supp")
ERROR_STATUS = 99


def is_sanitizer_build(binary):
    needed = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True).stdout
    return "libasan" in needed or "libubsan" in needed


def read_errors(report):
    """(kind, description, frames) of every error, each frame a (file or
    object, directory of the source file) pair."""
    errors = []
    for error in ElementTree.parse(report).getroot().iter("error"):
        what = error.findtext("what") or error.findtext("xwhat/text")
        frames = [("%s:%s" % (frame.findtext("file"), frame.findtext("line"))
                   if frame.findtext("file") else frame.findtext("obj"),
                   frame.findtext("dir") or "") for frame in error.iter("frame")]
        errors.append((error.findtext("kind"), what, frames))
    return errors


def in_our_code(error):
    return any(directory.startswith(SOURCE_DIR) for _, directory in error[2])


@unittest.skipUnless(shutil.which("valgrind"), "valgrind is not installed")
@unittest.skipIf(harness.BINARY and is_sanitizer_build(harness.BINARY),
                 "Valgrind cannot run a sanitizer build; the plain build runs this test")
class Memcheck(ProgramTestCase):
    def test_a_run_with_every_key_has_no_memory_error(self):
        report = os.path.join(self.workdir, "memcheck.xml")
        command = ["valgrind", "--tool=memcheck", "--error-exitcode=%d" % ERROR_STATUS,
                   "--suppressions=" + SUPPRESSIONS, "--leak-check=full",
                   "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes",
                   "--num-callers=40", "--xml=yes", "--xml-file=" + report, harness.BINARY]
        program = harness.RunningProgram(self.display, self.workdir, command=command,
                                         frame_counter=harness.FRAME_COUNTER)
        self.addCleanup(program.kill)
        # Start-up and frames under Memcheck take many times longer than without.
        program.find_window(timeout=180.0)
        for key in ("s", "r", "r", "r", "s"):
            program.key(key)
            program.settle(timeout=120.0)
        program.key_down("p")
        program.settle(timeout=120.0)
        program.key_up("p")
        program.settle(timeout=120.0)
        program.key("Escape")
        status, _, _ = program.wait(timeout=180)

        errors = read_errors(report)
        self.assertEqual([error for error in errors if in_our_code(error)], [])
        # Anything else is a driver error the suppressions do not know yet.
        self.assertEqual(status, 0, [(kind, what, frames[:6]) for kind, what, frames in errors])


if __name__ == "__main__":
    unittest.main()
