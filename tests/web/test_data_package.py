"""The data package and its loader are made from the data files alone: the
same files pack into the same bytes, in any folder and build after build,
and other files into another loader, so that the page a commit builds is
the same page."""

import os
import tempfile
import unittest

from page import DATA_FILES, page_with_data

LOADER = "pelvarin-data.js"


def packed(folder, changes):
    page_with_data(folder, changes)
    with open(os.path.join(folder, LOADER), "rb") as loader, \
            open(os.path.join(folder, "pelvarin.data"), "rb") as package:
        return loader.read(), package.read()


class DataPackage(unittest.TestCase):
    def test_the_same_files_pack_the_same_and_others_not(self):
        with tempfile.TemporaryDirectory() as scratch:
            first = packed(os.path.join(scratch, "one"), {})
            again = packed(os.path.join(scratch, "another", "deeper"), {})
            other = packed(os.path.join(scratch, "other"), {DATA_FILES[0]: b"void main() {}\n"})
        self.assertEqual(first, again)
        self.assertNotEqual(first[0], other[0])
