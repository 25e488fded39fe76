"""The Windows program as a user gets it: unpacked from its zip and run
under Wine on a virtual X server of its own, with real key events. Wine
gives the keyboard to one program of a prefix at a time, so this module
runs alone and starts one program after another."""

import os
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from harness import (BACKGROUND, DATA_FILES, WINDOWS_ZIP as ZIP, ProgramTestCase,
                     need, need_tools, version_line)
from harness.facts import FIRST_IMAGE

FOLDER = os.path.splitext(os.path.basename(ZIP))[0]
PACKAGED = ("pelvarin.exe", "README.txt", "LICENSE.txt") + DATA_FILES
# Windows' own libraries: the exe must run on a bare Windows without any other.
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "msvcrt.dll"}
# The C runtime writes standard output in text mode, which ends lines so.
NEWLINE = "\r\n"


def unpack(directory):
    with zipfile.ZipFile(ZIP) as archive:
        archive.extractall(directory)
    return os.path.join(directory, FOLDER)


class PackageTestCase(unittest.TestCase):
    def setUp(self):
        super().setUp()
        need("the Windows zip", ZIP and os.path.exists(ZIP), installs="scripts/package-windows")
        need_tools("x86_64-w64-mingw32-objdump", installs="scripts/install-deps windows")
        unpacked = tempfile.mkdtemp(prefix="pelvarin-windows-")
        self.addCleanup(shutil.rmtree, unpacked, True)
        self.folder = unpack(unpacked)


class Package(PackageTestCase):
    def test_one_folder_holds_the_exe_and_everything_it_reads(self):
        with zipfile.ZipFile(ZIP) as archive:
            files = {name for name in archive.namelist() if not name.endswith("/")}
        self.assertEqual(files, {FOLDER + "/" + name for name in PACKAGED})

    def test_exe_needs_no_library_beyond_windows_own(self):
        headers = subprocess.run(
            ["x86_64-w64-mingw32-objdump", "-p", os.path.join(self.folder, "pelvarin.exe")],
            check=True, capture_output=True, text=True, timeout=60).stdout
        needed = {line.split(":", 1)[1].strip().lower()
                  for line in headers.splitlines() if "DLL Name:" in line}
        self.assertTrue(needed)
        self.assertLessEqual(needed, WINDOWS_DLLS)


class UnderWine(PackageTestCase, ProgramTestCase):
    def setUp(self):
        need_tools("wine", installs="scripts/install-deps windows")
        super().setUp()

    def start_with_window(self):
        # No preload reaches a Windows program: its frames are seen from outside.
        return super().start_with_window(cwd=self.folder, command=["wine", "pelvarin.exe"],
                                         counts_frames=False)

    def background_shares(self, program, count=3):
        """The background's share of the window in the next few frames, sorted."""
        shots = [program.picture_after(1) for _ in range(count)]
        return sorted(shot.count(BACKGROUND) / (800 * 600) for shot in shots)

    def test_window_version_line_and_escape(self):
        self.check_window_version_line_and_escape()

    def test_s_switches_to_cubes_and_back(self):
        # No clock can be stopped here, so the objects keep turning: compared
        # is how much they cover. Squares seen at any angle leave some three
        # quarters of the window to the background, cubes about a third.
        program = self.start_with_window()
        quads = self.background_shares(program)
        program.key("s")
        program.let_frames_pass(2)
        cubes = self.background_shares(program)
        program.key("s")
        program.let_frames_pass(2)
        quads_again = self.background_shares(program)
        self.assertGreater(quads[1] - cubes[1], 0.2, (quads, cubes))
        self.assertGreater(quads_again[1] - cubes[1], 0.2, (quads_again, cubes))
        self.assertEqual(program.quit()[0], 0)

    def test_missing_image_prints_exactly_its_message(self):
        os.remove(os.path.join(self.folder, FIRST_IMAGE))
        program = self.start_with_window()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)
                                            + "Failed to load texture 1" + NEWLINE))


if __name__ == "__main__":
    unittest.main()
