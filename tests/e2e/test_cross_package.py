"""The Debian package of the cross build's architecture, as scripts/package
--arch makes it: named and described for that architecture, its program
built for it, its Depends found among that architecture's libraries with
either build of GLFW, and lintian content with it as with the host's."""

import os
import tempfile
import unittest

from harness import BINARY, DEBIAN_ARCHITECTURE as ARCHITECTURE, SOURCE_DIR, need_tools
from harness.packages import lintian_findings, run


def elf_machine(path):
    """The e_machine field of an ELF file's header."""
    with open(path, "rb") as file:
        header = file.read(20)
    assert header[:4] == b"\x7fELF", path
    return int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")


class CrossPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        need_tools("dpkg-deb", "lintian")
        # The path is the last line of its standard output.
        output = run(os.path.join(SOURCE_DIR, "scripts", "package"), "--arch", ARCHITECTURE)
        cls.package = output.splitlines()[-1] if output else ""

    def test_is_named_and_described_for_its_architecture(self):
        self.assertEqual(os.path.basename(self.package), "pelvarin_1.0.0_%s.deb" % ARCHITECTURE)
        self.assertEqual(run("dpkg-deb", "--field", self.package, "Architecture").strip(),
                         ARCHITECTURE)
        depends = run("dpkg-deb", "--field", self.package, "Depends").strip()
        self.assertRegex(depends, r"(^|, )libc6 \(>= [^)]+\)(,|$)")
        self.assertRegex(depends, r"(^|, )libglfw3 \(>= ([^)]+)\) \| libglfw3-wayland \(>= \2\)(,|$)")

    def test_holds_a_program_built_for_its_architecture(self):
        with tempfile.TemporaryDirectory(prefix="pelvarin-cross-package-") as root:
            run("dpkg-deb", "-x", self.package, root)
            program = os.path.join(root, "usr", "libexec", "pelvarin", "pelvarin")
            self.assertEqual(elf_machine(program), elf_machine(BINARY))
            self.assertNotEqual(elf_machine(program), elf_machine("/bin/sh"))

    def test_lintian_finds_no_error_warning_or_missing_hardening(self):
        found, said = lintian_findings(self.package)
        self.assertEqual(found, [], said)


if __name__ == "__main__":
    unittest.main()
