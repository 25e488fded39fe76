"""Pelvarin as a user gets it: a prefix made by cmake --install and then
moved elsewhere, and the Debian package unpacked into a scratch folder. Both
are started through their launcher from a folder that has nothing to do with
them, on a virtual display of their own; nothing is installed on the system."""

import glob
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from harness import RunningProgram, VirtualDisplay, driver_version

BUILD_DIR = os.environ.get("PELVARIN_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("PELVARIN_SOURCE_DIR", "")
# Everything an installation holds, relative to its prefix: no test binaries.
INSTALLED_FILES = {
    "bin/pelvarin",
    "libexec/pelvarin/pelvarin",
    "share/pelvarin/Pelvarin_shader.vs",
    "share/pelvarin/Pelvarin_shader.fs",
    "share/pelvarin/resources/image_icon1.jpg",
    "share/pelvarin/resources/image_icon2_w_transparency.png",
    "share/applications/pelvarin.desktop",
    "share/icons/hicolor/128x128/apps/pelvarin.png",
}
TOOLS = ("cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "Xvfb",
         "xdotool", "glxinfo", "convert", "file")


def require_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        raise AssertionError("missing tools: %s (scripts/install-deps installs them)"
                             % ", ".join(missing))
    if not os.path.isdir(BUILD_DIR):
        raise AssertionError("PELVARIN_BUILD_DIR is not a build folder: %r" % BUILD_DIR)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("%s failed with status %d:\n%s%s" % (
            " ".join(command), result.returncode, result.stdout, result.stderr))
    return result.stdout


def scratch(test_case, prefix):
    path = tempfile.mkdtemp(prefix=prefix)
    test_case.addCleanup(shutil.rmtree, path, True)
    return path


class InstalledProgramChecks:
    """What holds for every way of installing; subclasses make the prefix."""

    def setUp(self):
        require_tools()
        self.prefix = self.make_prefix()
        self.elsewhere = scratch(self, "pelvarin-elsewhere-")

    def start(self):
        display = VirtualDisplay()
        self.addCleanup(display.close)
        program = RunningProgram(display, self.elsewhere,
                                 command=[os.path.join(self.prefix, "bin", "pelvarin")])
        self.addCleanup(program.kill)
        return display, program

    def test_holds_the_program_its_data_and_desktop_files_and_nothing_else(self):
        self.assertEqual(self.listed_files(), INSTALLED_FILES)

    def test_starts_from_an_unrelated_directory_and_ends_on_escape(self):
        display, program = self.start()
        program.find_window()
        self.assertEqual(program.title(), "Pelvarin")
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, driver_version(display) + "\n"))

    def test_a_missing_image_is_reported_and_the_program_runs_on(self):
        os.remove(os.path.join(self.prefix, "share/pelvarin/resources/image_icon1.jpg"))
        display, program = self.start()
        program.find_window()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout),
                         (0, driver_version(display) + "\n" + "Failed to load texture 1\n"))

    def test_a_failing_start_passes_its_status_through_the_launcher(self):
        env = dict(os.environ, DISPLAY="")
        result = subprocess.run([os.path.join(self.prefix, "bin", "pelvarin")],
                                cwd=self.elsewhere, env=env, capture_output=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout), (255, b""))

    def test_launcher_names_the_missing_part_in_one_line(self):
        for part in ("libexec/pelvarin/pelvarin", "share/pelvarin"):
            with self.subTest(missing=part):
                prefix = self.make_prefix()
                missing = os.path.join(os.path.realpath(prefix), part)
                if os.path.isdir(missing):
                    shutil.rmtree(missing)
                else:
                    os.remove(missing)
                result = subprocess.run([os.path.join(prefix, "bin", "pelvarin")],
                                        cwd=self.elsewhere, capture_output=True, text=True,
                                        timeout=30)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn(missing, result.stderr)

    def test_desktop_entry_is_valid_and_its_icon_is_drawn(self):
        entry = os.path.join(self.prefix, "share/applications/pelvarin.desktop")
        self.assertEqual(run("desktop-file-validate", entry), "")
        with open(entry) as reader:
            lines = reader.read().splitlines()
        for line in ("Exec=pelvarin", "Icon=pelvarin", "Terminal=false"):
            self.assertIn(line, lines)
        icon = os.path.join(self.prefix, "share/icons/hicolor/128x128/apps/pelvarin.png")
        with open(icon, "rb") as reader:
            header = reader.read(26)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        # Width, height, 8 bits per channel and colour type 6, RGB with alpha.
        self.assertEqual(struct.unpack(">IIBB", header[16:26]), (128, 128, 8, 6))
        alphas = run("convert", icon, "-format", "%[fx:p{0,0}.a] %[fx:p{64,64}.a]", "info:")
        self.assertEqual(alphas, "0 1", "corner transparent, centre opaque")


class InstalledPrefix(InstalledProgramChecks, unittest.TestCase):
    """cmake --install into one folder, then the whole tree moved to another."""

    def make_prefix(self):
        root = scratch(self, "pelvarin-install-")
        run("cmake", "--install", BUILD_DIR, "--prefix", os.path.join(root, "a"))
        os.rename(os.path.join(root, "a"), os.path.join(root, "b"))
        return os.path.join(root, "b")

    def listed_files(self):
        return {os.path.relpath(os.path.join(folder, name), self.prefix)
                for folder, _, names in os.walk(self.prefix) for name in names}

    def test_launcher_holds_no_path_of_the_build_machine(self):
        with open(os.path.join(self.prefix, "bin", "pelvarin")) as reader:
            launcher = reader.read()
        for path in (BUILD_DIR, SOURCE_DIR, os.path.dirname(self.prefix)):
            self.assertNotIn(os.path.realpath(path), launcher)


class DebianPackage(InstalledProgramChecks, unittest.TestCase):
    """The package cpack makes from the build folder, unpacked by dpkg-deb."""

    @classmethod
    def setUpClass(cls):
        require_tools()
        output = tempfile.mkdtemp(prefix="pelvarin-package-")
        cls.addClassCleanup(shutil.rmtree, output, True)
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
            "-B", output)
        packages = glob.glob(os.path.join(output, "*.deb"))
        if len(packages) != 1:
            raise AssertionError("cpack made %r instead of one package" % packages)
        cls.package = packages[0]

    def make_prefix(self):
        root = scratch(self, "pelvarin-unpacked-")
        run("dpkg-deb", "-x", self.package, root)
        return os.path.join(root, "usr")

    def listed_files(self):
        listing = run("dpkg-deb", "--contents", self.package).splitlines()
        # Each line ends in the path, "./usr/..."; directories are not files.
        return {line.split()[5][len("./usr/"):] for line in listing if line[0] in "-l"}

    def test_package_describes_itself_and_depends_on_glfw(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.package), "pelvarin_1.0.0_%s.deb" % architecture)
        fields = {name: run("dpkg-deb", "--field", self.package, name).strip()
                  for name in ("Package", "Version", "Section", "Maintainer", "Depends")}
        self.assertEqual(fields["Package"], "pelvarin")
        self.assertEqual(fields["Version"], "1.0.0")
        self.assertEqual(fields["Section"], "graphics")
        self.assertRegex(fields["Maintainer"], r"^[^<]+ <[^>]+@[^>]+>$")
        self.assertRegex(fields["Depends"], r"(^|, )libglfw3( |,|$)")


if __name__ == "__main__":
    unittest.main()
