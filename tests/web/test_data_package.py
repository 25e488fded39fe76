"""The data package and its loader are made from the data files alone: the
same files pack into the same bytes, in any folder and build after build,
and other bytes, even of the same length, into a package of another name,
so that the page a commit builds is the same page."""

import os
import re
import tempfile
import unittest

from page import DATA_FILES, SOURCE_DIR, page_with_data

PACKAGE_NAME = re.compile(rb'"package_uuid": "([0-9a-f-]+)"')


def packed(folder, changes):
    """The loader and the package of the data files with `changes` made."""
    page_with_data(folder, changes)
    with open(os.path.join(folder, "pelvarin-data.js"), "rb") as loader, \
            open(os.path.join(folder, "pelvarin.data"), "rb") as package:
        return loader.read(), package.read()


class DataPackage(unittest.TestCase):
    def test_the_same_files_pack_the_same_and_others_by_another_name(self):
        with open(os.path.join(SOURCE_DIR, DATA_FILES[0]), "rb") as file:
            shader = file.read()
        # The same length, so that only the package's name can tell the loaders apart.
        changed = {DATA_FILES[0]: shader[:-1] + (b" " if shader[-1:] != b" " else b"\t")}
        with tempfile.TemporaryDirectory() as scratch:
            first = packed(os.path.join(scratch, "one"), {})
            again = packed(os.path.join(scratch, "another", "deeper"), {})
            other = packed(os.path.join(scratch, "other"), changed)
        self.assertEqual(first, again)
        names = [PACKAGE_NAME.findall(loader) for loader, _ in (first, other)]
        self.assertEqual([len(found) for found in names], [1, 1])
        self.assertNotEqual(names[0], names[1])
