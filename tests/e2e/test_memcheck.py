"""The real binary under Valgrind's Memcheck: start-up, every key, a few
hundred frames and Esc, with no memory error anywhere in our own code."""

import os
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from harness import BINARY, SOURCE_DIR, ProgramTestCase, need_tools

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


@unittest.skipIf(os.path.exists(BINARY) and is_sanitizer_build(BINARY),
                 "Valgrind cannot run a sanitizer build; the plain build runs this test")
class Memcheck(ProgramTestCase):
    def setUp(self):
        need_tools("valgrind")
        super().setUp()

    def test_a_run_with_every_key_has_no_memory_error(self):
        report = os.path.join(self.workdir, "memcheck.xml")
        command = ["valgrind", "--tool=memcheck", "--error-exitcode=%d" % ERROR_STATUS,
                   "--suppressions=" + SUPPRESSIONS, "--leak-check=full",
                   "--errors-for-leak-kinds=definite", "--keep-debuginfo=yes",
                   "--num-callers=40", "--xml=yes", "--xml-file=" + report, BINARY]
        program = self.start(command=command)
        # Start-up and frames under Memcheck take many times longer than without.
        program.find_window(timeout=180.0)
        for key in ("s", "r", "r", "r", "s"):
            program.key(key)
            program.let_frames_pass(timeout=120.0)
        program.key("p", "down")
        program.let_frames_pass(timeout=120.0)
        program.key("p", "up")
        program.let_frames_pass(timeout=120.0)
        status, _, _ = program.quit(timeout=180)

        errors = read_errors(report)
        self.assertEqual([error for error in errors if in_our_code(error)], [])
        # Anything else is a driver error the suppressions do not know yet.
        self.assertEqual(status, 0, [(kind, what, frames[:6]) for kind, what, frames in errors])


if __name__ == "__main__":
    unittest.main()
