"""What the page's program prints when its data files are missing or
broken, and when the browser has no WebGL 2, from real files packed into a
real data package. The messages are the desktop's to the letter; where a
driver's log or the stream library's text follows, the browser gives its
own, and the shader's log still names the file's own line numbers."""

import os
import subprocess

from browser import Folder
from harness.facts import FIRST_IMAGE, FRAGMENT_SHADER, SECOND_IMAGE, VERTEX_SHADER
from page import SOURCE_DIR, VERSION, Page, PageTestCase, Server, page_with_data

SEPARATOR = " -- --------------------------------------------------- -- "
FILE_LEAD = "ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: "
VERTEX_LEAD = "ERROR::SHADER_COMPILATION_ERROR of type: VERTEX"
FRAGMENT_LEAD = "ERROR::SHADER_COMPILATION_ERROR of type: FRAGMENT"
LINK_LEAD = "ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM"
BUILD_LEADS = (VERTEX_LEAD, FRAGMENT_LEAD, LINK_LEAD)


def stream_failure_text():
    """What the page's C++ library raises for a file stream that cannot open
    its file, from a program built with the page's toolchain."""
    return subprocess.run([os.environ["PELVARIN_NODE"], os.environ["PELVARIN_STREAM_FAILURE_TEXT"]],
                          check=True, capture_output=True, text=True, timeout=60).stdout.strip()


def source_bytes(name):
    with open(os.path.join(SOURCE_DIR, name), "rb") as file:
        return file.read()


def fragment_shader_naming_the_unknown_at(line):
    """The real fragment shader with its vertex colour misnamed on one line."""
    lines = source_bytes(FRAGMENT_SHADER).split(b"\n")
    assert b"vertexColour" in lines[line - 1], "line %d names no vertex colour" % line
    lines[line - 1] = lines[line - 1].replace(b"vertexColour", b"unknownColour")
    return b"\n".join(lines)


def messages(printed):
    """The printed text after the version line as (lead, log) pairs: a build
    error's log runs to its separator line, any other message has none."""
    lines = printed.split("\n")
    assert lines[0] == VERSION and lines[-1] == "", "printed: %r" % printed
    found = []
    rest = iter(lines[1:-1])
    for line in rest:
        if line in BUILD_LEADS:
            log = []
            for log_line in rest:
                if log_line == SEPARATOR:
                    break
                log.append(log_line)
            else:
                raise AssertionError("no separator after %s in %r" % (line, printed))
            found.append((line, "\n".join(log)))
        else:
            found.append((line, None))
    return found


class Messages(PageTestCase):
    def printed_with(self, changes, unlinked_program=False):
        folder = Folder("web-data")
        self.addCleanup(folder.close)
        server = Server(page_with_data(folder.path, changes))
        self.addCleanup(server.close)
        page = Page(server)
        self.addCleanup(page.close)
        self.addCleanup(lambda: self.assertEqual(page.problems(), []))
        if unlinked_program:
            page.expected_errors.update(page.browser.unlinked_program)
        page.settle()
        return page.stdout()

    def test_image_messages_are_the_desktops(self):
        cases = (
            ("first image missing", {FIRST_IMAGE: None}, 1),
            ("second image missing", {SECOND_IMAGE: None}, 2),
            ("first image no picture", {FIRST_IMAGE: b"not a picture\n"}, 1),
            ("second image cut short", {SECOND_IMAGE: source_bytes(SECOND_IMAGE)[:200]}, 2),
        )
        for name, changes, texture in cases:
            with self.subTest(name):
                self.assertEqual(self.printed_with(changes),
                                 "%s\nFailed to load texture %d\n" % (VERSION, texture))

    def test_shader_messages_lead_as_the_desktops(self):
        # (lead, what its log must hold) in the order printed; None: no log.
        empty_sources = [(FILE_LEAD, None), (VERTEX_LEAD, "syntax error"),
                         (FRAGMENT_LEAD, "syntax error"), (LINK_LEAD, "")]
        cases = (
            ("vertex shader missing", {VERTEX_SHADER: None}, empty_sources),
            ("fragment shader missing", {FRAGMENT_SHADER: None}, empty_sources),
            ("unknown name on line 28 of the fragment shader",
             {FRAGMENT_SHADER: fragment_shader_naming_the_unknown_at(28)},
             [(FRAGMENT_LEAD, "0:28: 'unknownColour'"), (LINK_LEAD, "")]),
            ("vertex shader empty", {VERTEX_SHADER: b""},
             [(VERTEX_LEAD, "syntax error"), (LINK_LEAD, "")]),
        )
        for name, changes, expected in cases:
            with self.subTest(name):
                printed = messages(self.printed_with(changes, unlinked_program=True))
                self.assertEqual(len(printed), len(expected), printed)
                for (lead, log), (expected_lead, expected_log) in zip(printed, expected):
                    if expected_lead == FILE_LEAD:
                        # The stream library's own text follows the lead, as on the desktop.
                        self.assertEqual(lead, FILE_LEAD + stream_failure_text())
                        self.assertIsNone(log)
                    else:
                        self.assertEqual(lead, expected_lead)
                        self.assertIn(expected_log, log)
                        self.assertTrue(log.strip(), "the browser's log is printed")

    def test_without_webgl2_nothing_is_printed_and_main_returns_minus_one(self):
        page = self.open_page(webgl2=False)
        self.assertEqual(page.wait_for_status(), "exit status -1")
        self.assertEqual(page.stdout(), "")
        self.assertEqual(page.frames(), 0)
