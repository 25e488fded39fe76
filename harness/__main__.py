"""Runs one test module as ctest does: python3 -m harness MODULE. The test
cases that a known fault of the driver affects are expected to fail
(known_faults.py). Ends with SKIPPED_STATUS when none of its tests failed
and some were skipped for a lack of the machine, so that ctest reports the
module skipped (SKIP_RETURN_CODE in tests/CMakeLists.txt) rather than
passed, and its output says why; a part that does not apply where it runs
(cases.does_not_apply) is skipped with its reason and the module passes on
what ran."""

import sys
import unittest

from .cases import not_applicable
from .driver import program_mesa_version
from .known_faults import expected_failures

SKIPPED_STATUS = 77


def each_test(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from each_test(item)
        else:
            yield item


def main(module):
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    tests = list(each_test(suite))
    faulty = expected_failures({test.id() for test in tests}, program_mesa_version)
    for test in tests:
        if test.id() in faulty:
            # What unittest.expectedFailure sets, read as each test starts.
            test.__unittest_expecting_failure__ = True
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    # A skipped subtest is reported as itself; its test case holds the id.
    lacks = [skipped for skipped, _ in result.skipped
             if getattr(skipped, "test_case", skipped).id() not in not_applicable]
    return SKIPPED_STATUS if lacks else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 -m harness MODULE")
    sys.exit(main(sys.argv[1]))
