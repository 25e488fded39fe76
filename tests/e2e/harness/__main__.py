"""Runs one test module as ctest does: python3 -m harness MODULE. Ends with
SKIPPED_STATUS when none of its tests failed and some were skipped, so that
ctest reports the module skipped (SKIP_RETURN_CODE in tests/CMakeLists.txt)
rather than passed, and its output says why."""

import sys
import unittest

SKIPPED_STATUS = 77


def main(module):
    result = unittest.main(module=module, argv=[sys.argv[0]], verbosity=2, exit=False).result
    if not result.wasSuccessful():
        return 1
    return SKIPPED_STATUS if result.skipped else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 -m harness MODULE")
    sys.exit(main(sys.argv[1]))
