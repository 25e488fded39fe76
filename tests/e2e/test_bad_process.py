"""The real program started in a hostile process environment: its standard
streams closed, a reader gone, a full disk, ten years of uptime, no file
allowed to grow. Where standard output goes nowhere it can be read, no
output is expected (None); the missing files make messages to write into it."""

import unittest

from harness import clock_offset
from harness.bad_input import Case, check_cases
from harness.facts import FIRST_IMAGE as IMAGE1, VERTEX_SHADER as VERTEX


def process_cases():
    messages = {VERTEX: "missing", IMAGE1: "missing"}
    return [
        Case("standard output closed", messages, None, streams="stdout closed"),
        # The driver's diagnostics go to standard error.
        Case("standard error closed", {}, [], streams="stderr closed",
             env={"LIBGL_DEBUG": "verbose"}),
        Case("standard input, output and error closed", messages, None, streams="all closed"),
        Case("reader gone, only the version to print", {}, None, streams="gone reader"),
        Case("reader gone, messages after the version", messages, None, streams="gone reader"),
        Case("standard output on a full disk", messages, None, streams="full disk"),
        Case("ten years of uptime", {}, [], env=clock_offset(3652.5 * 86400), moving=True),
        # Mesa writes its shader cache's index while the context is made. The
        # output goes through a pipe, which the limit leaves alone.
        Case("no file may grow, a first run's empty driver cache", {}, [],
             shell='mkdir cache && export XDG_CACHE_HOME="$PWD/cache" && ulimit -f 0',
             streams="pipe",
             env={"MESA_SHADER_CACHE_DIR": None, "MESA_SHADER_CACHE_DISABLE": None,
                  "MESA_GLSL_CACHE_DISABLE": None}),
    ]


class BadProcess(unittest.TestCase):
    def test_every_case_prints_its_messages_and_keeps_running(self):
        check_cases(self, process_cases())


if __name__ == "__main__":
    unittest.main()
