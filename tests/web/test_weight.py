"""The page's weight: every file of its folder, the data files' package
included, raw and gzipped, stays within its bounds, so that a change that
makes the page heavier fails here, not only in the performance figures."""

import unittest

from page import PAGE_DIR
from weight import GZIP_BOUND, RAW_BOUND, page_weights

# What index.html loads, which a build that left one out would make light.
LOADED = {"index.html", "pelvarin-data.js", "pelvarin.data", "pelvarin.js", "pelvarin.wasm"}


class Weight(unittest.TestCase):
    def test_the_whole_page_stays_within_its_bounds_raw_and_gzipped(self):
        rows = page_weights(PAGE_DIR)
        self.assertLessEqual(LOADED, {name for name, _, _ in rows}, "files missing from the page")
        table = "\n".join("%-20s %8d raw %8d gzipped" % row for row in rows)
        for measure, column, bound in (("raw", 1, RAW_BOUND), ("gzipped", 2, GZIP_BOUND)):
            with self.subTest(measure):
                weight = sum(row[column] for row in rows)
                self.assertLessEqual(weight, bound, "the page weighs %d bytes %s, over its "
                                     "%d:\n%s" % (weight, measure, bound, table))
