"""The desktop's broken-files table (tests/e2e/test_bad_files.py) run against
the page: every row whose files a data package can hold (bytes and folders,
not FIFOs, sockets or devices) is packed into a page of its own, which must
print the desktop's messages after the version line, keep drawing, and show
exit status 0 after Esc. A failed build's log is the browser's own, the
stream library's text after the unreadable-shader lead the page's C++
library's; which builds fail, and every other line, are the desktop's."""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

from browser import Folder
from page import DIRECTORY, ESCAPE, SOURCE_DIR, VERSION, Page, PageTestCase, Server, page_with_data
from test_messages import FILE_LEAD, LINK_LEAD, VERTEX_LEAD, messages, stream_failure_text

sys.path[:0] = [SOURCE_DIR, os.path.join(SOURCE_DIR, "tests", "e2e")]
import harness  # noqa: E402
import test_bad_files as desktop  # noqa: E402


# Whether a shader that fails does so in its compile or only in the link is
# the driver's decision: the browser's differs from Mesa's in these rows.
BROWSERS_BUILD_FAILURES = {
    # A function declared and called but never defined: Mesa fails the link alone.
    "link error": [VERTEX_LEAD, LINK_LEAD],
}


def package_changes(case):
    """The row's files as page_with_data takes them, or None where a data
    package cannot hold one of them, or the row starts the program otherwise."""
    if case.expected is None or case.streams or case.env or case.shell or case.moving:
        return None
    changes = {}
    for path, content in case.files.items():
        if callable(content) or content in ("FIFO", "socket") or (
                isinstance(content, str) and content.startswith("/")):
            return None
        if content == "missing":
            changes[path] = None
        elif content == "directory":
            changes[path] = DIRECTORY
        else:
            with open(os.path.join(SOURCE_DIR, path), "rb") as file:
                changes[path] = desktop.file_bytes(path, content, file.read())
    return changes


def run_row(changes):
    """(printed, status, problems) of the page on the row's files, or the
    reason it could not be run to its end."""
    folder = Folder("web-bad-files")
    try:
        server = Server(page_with_data(folder.path, changes))
        try:
            page = Page(server)
            try:
                page.expected_errors.update(page.browser.unlinked_program)
                page.settle()
                page.press(ESCAPE)
                return page.stdout(), page.wait_for_status(), page.problems()
            finally:
                page.close()
        finally:
            server.close()
    except AssertionError as failure:
        return str(failure)
    finally:
        folder.close()


class BadFiles(PageTestCase):
    def max_texture_size(self):
        page = self.open_page()
        return page.evaluate("document.createElement('canvas').getContext('webgl2')"
                             ".getParameter(WebGL2RenderingContext.MAX_TEXTURE_SIZE)")

    def test_every_row_a_data_package_holds_prints_the_desktops_messages(self):
        with harness.VirtualDisplay() as display:
            shaders = desktop.ShaderBuild(display)
            cases = (desktop.data_file_cases(shaders) + desktop.image_cases(self.max_texture_size())
                     + desktop.shader_cases(shaders))
        rows = [(case, changes) for case in cases
                for changes in [package_changes(case)] if changes is not None]
        with ThreadPoolExecutor(max_workers=min(8, len(os.sched_getaffinity(0)))) as pool:
            outcomes = list(pool.map(run_row, [changes for _, changes in rows]))
        not_opened, library_text = FILE_LEAD + desktop.NOT_OPENED, FILE_LEAD + stream_failure_text()
        for (case, _), outcome in zip(rows, outcomes):
            with self.subTest(case.name):
                self.assertIsInstance(outcome, tuple, outcome)
                printed, status, problems = outcome
                self.assertEqual(status, "exit status 0")
                expected = "".join(case.expected).replace(not_opened, library_text)
                got, want = messages(printed), messages(VERSION + "\n" + expected)
                leads = BROWSERS_BUILD_FAILURES.get(case.name, [lead for lead, _ in want])
                self.assertEqual([lead for lead, _ in got], leads, printed)
                for lead, log in got:
                    self.assertTrue(log is None or log.strip(), "%s has the browser's log" % lead)
                self.assertEqual(problems, [])
