"""The Debian package repeats byte for byte: scripts/package run in two
clones of one commit, at different paths and at different times, makes the
same .deb. Each run builds the package preset afresh, so CI runs this once
rather than with every preset and driver."""

import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

from harness import SOURCE_DIR, environment
from harness.packages import run


def members(package):
    """Each member of the package's data archive: its metadata and bytes."""
    archive = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], capture_output=True,
                             check=True, timeout=60).stdout
    with tempfile.TemporaryFile() as file:
        file.write(archive)
        file.seek(0)
        with tarfile.open(fileobj=file) as tar:
            return {member.name: (member.mode, member.mtime, member.uname, member.linkname,
                                  tar.extractfile(member).read() if member.isfile() else b"")
                    for member in tar.getmembers()}


class ReproduciblePackage(unittest.TestCase):
    def test_two_clones_of_one_commit_make_the_same_package(self):
        commit = run("git", "-C", SOURCE_DIR, "rev-parse", "HEAD").strip()
        scratch = tempfile.mkdtemp(prefix="pelvarin-reproducible-")
        self.addCleanup(shutil.rmtree, scratch, True)
        # The date comes from the commit, not from whoever runs the build.
        env = environment({"SOURCE_DATE_EPOCH": None})
        packages = []
        for place in ("pelvarin", "somewhere/else/deeper/copy"):
            clone = os.path.join(scratch, place)
            run("git", "clone", "--quiet", "--no-checkout", SOURCE_DIR, clone)
            run("git", "-C", clone, "checkout", "--quiet", "--detach", commit)
            output = run(os.path.join(clone, "scripts", "package"), env=env,
                         timeout=900).splitlines()
            self.assertEqual(len(output), 1, output)
            packages.append(output[0])
        with open(packages[0], "rb") as first, open(packages[1], "rb") as second:
            if first.read() == second.read():
                return
        ours, theirs = (members(package) for package in packages)
        differing = sorted(name for name in ours.keys() | theirs.keys()
                           if ours.get(name) != theirs.get(name))
        self.fail("the two packages differ%s" % (
            " in " + ", ".join(differing) if differing else " outside their files"))


if __name__ == "__main__":
    unittest.main()
