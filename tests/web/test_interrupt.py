"""A run of the page's tests that a signal ends leaves nothing behind: no
browser, driver, display or server, and nothing in the temporary folder.
A child opens the page in the engine under test, with a temporary folder
of its own, and is sent each signal that ends a run once the page is up."""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from browser import TIMEOUT, harness

OPEN_AND_WAIT = """
import signal
from page import Page, Server
server = Server()
page = Page(server)
page.settle()
print("open", flush=True)
signal.pause()
"""


def processes_with(text):
    """The processes whose environment holds the text, as every one a run starts does."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as file:
                if text.encode() in file.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


class Interrupt(unittest.TestCase):
    def test_a_signal_ends_the_run_with_nothing_left(self):
        for name, number in (("hang-up", signal.SIGHUP), ("Ctrl-C", signal.SIGINT),
                             ("kill", signal.SIGTERM)):
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="pelvarin-interrupt-")
                self.addCleanup(shutil.rmtree, folder, True)
                child = harness.start([sys.executable, "-c", OPEN_AND_WAIT],
                                      env={**os.environ, "TMPDIR": folder},
                                      cwd=os.path.dirname(os.path.abspath(__file__)),
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.addCleanup(harness.stop_process, child)
                self.addCleanup(child.stdout.close)
                self.addCleanup(child.stderr.close)
                ready, _, _ = select.select([child.stdout], [], [], 2 * TIMEOUT)
                self.assertEqual(child.stdout.readline() if ready else b"", b"open\n",
                                 child.stderr.read().decode() if child.poll() else "")
                child.send_signal(number)
                self.assertEqual(child.wait(timeout=TIMEOUT), 128 + number)
                self.assertEqual(os.listdir(folder), [])
                # A process killed a moment ago may take a moment to go.
                deadline = time.monotonic() + TIMEOUT
                while processes_with("TMPDIR=" + folder) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual(processes_with("TMPDIR=" + folder), [])
