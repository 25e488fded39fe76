"""The page when the browser takes its WebGL context away: through
WEBGL_lose_context, asked again for it back, or with the engine's GPU
process ended, each with the browser's WEBGL_polygon_mode and with the line
fallback, P held as the context goes, and once before the wireframe was
ever drawn, P held only after. The page must throw nothing, say the
picture was lost and that reloading starts the program again, and the
program must run on to exit status 0 after Esc; the page never lets the
browser restore a context, as the program cannot make its scene again."""

from harness import does_not_apply
from page import ESCAPE, KEY_P, PageTestCase

LOSE = "(window.loser = Module.canvas.getContext('webgl2')" \
       ".getExtension('WEBGL_lose_context')).loseContext()"
# What WebGL says when asked for a context whose loss the page did not cancel.
NOT_RESTORED = "WebGL: INVALID_OPERATION: restoreContext: context restoration not allowed"


class LostContext(PageTestCase):
    def test_the_page_says_so_and_the_program_runs_to_its_end(self):
        cases = (
            # name, what takes the context away, console lines it brings, P held before
            ("lost", lambda page: page.evaluate(LOSE), set(), True),
            ("lost, then asked back", lambda page: page.evaluate(LOSE + ", loser.restoreContext()"),
             {NOT_RESTORED}, True),
            ("GPU process ended", lambda page: page.browser.crash_gpu_process(), set(), True),
            ("lost before any wireframe", lambda page: page.evaluate(LOSE), set(), False),
        )
        for name, lose, expected, held_before in cases:
            for line_fallback in (False, True):
                with self.subTest(name, line_fallback=line_fallback):
                    page = self.started_page(hide_polygon_mode=line_fallback)
                    if name == "GPU process ended" and page.browser.crash_gpu_process is None:
                        does_not_apply(self, "the engine has no GPU process of its own "
                                       "to end")
                    page.expected_errors.update(expected)
                    if held_before:
                        page.key("down", KEY_P)
                        page.settle()
                    lose(page)
                    page.wait_until("document.getElementById('notice').textContent !== ''",
                                    "no line about the lost picture")
                    self.assertIn("Reloading the page starts the program again", page.notice())
                    if not held_before:
                        page.key("down", KEY_P)
                    page.settle()
                    page.key("up", KEY_P)
                    page.settle()
                    page.press(ESCAPE)
                    self.assertEqual(page.wait_for_status(), "exit status 0")
                    self.assertIn("picture away", page.notice())
