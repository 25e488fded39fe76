"""The real binary on Wayland, with Debian's Wayland build of GLFW loaded in
place of the X11 one. Weston shows its output as a window on a virtual X
server, so that its picture can be taken and real keys sent to it; the
program itself gets no X display. The headless weston the GL tests run on
is checked here too. Runs only on the Wayland platform of the test command,
which unpacks that GLFW."""

import os
import signal
import subprocess
import unittest
from collections import namedtuple

from harness import (BACKGROUND, BUILD_DIR, SOURCE_DIR, WAYLAND_GLFW, ProgramTestCase, Weston,
                     environment, frozen_clock, need, need_tools, version_line)

# GLFW's fallback decoration adds 4 pixels at the sides and the bottom and
# 24 at the top: an output of this size leaves the window's 800 x 600.
OUTPUT_SIZE = (808, 628)
# What the output shows outside the window's framebuffer: the decoration
# and weston's empty background.
DECORATION = (224, 224, 224)
OUTPUT_BACKGROUND = (0, 0, 0)
# How a row's weston ends: shown in a window on Xvfb or headless, by which signal.
CompositorEnd = namedtuple("CompositorEnd", "name shown signal")


def need_wayland():
    need_tools("weston", installs="scripts/install-deps wayland")
    need("the Wayland GLFW (PELVARIN_WAYLAND_GLFW)", WAYLAND_GLFW and os.path.isdir(WAYLAND_GLFW),
         installs="scripts/test --platform wayland")


def framebuffer_box(shot):
    """The part of the output neither decoration nor empty: the program's framebuffer."""
    outside = {bytes(DECORATION), bytes(OUTPUT_BACKGROUND)}
    rows = []
    columns = set()
    for y in range(shot.height):
        row = shot.rgb[3 * y * shot.width:3 * (y + 1) * shot.width]
        inside = [x for x in range(shot.width) if row[3 * x:3 * x + 3] not in outside]
        if inside:
            rows.append(y)
            columns.update(inside)
    return min(columns), min(rows), max(columns) + 1, max(rows) + 1


class OnWayland(ProgramTestCase):
    def setUp(self):
        need_wayland()
        super().setUp()
        self.weston = Weston(self.display, OUTPUT_SIZE)
        self.addCleanup(self.weston.close)

    def start_on_weston(self):
        # The client side of the protocol goes to standard error, where the title shows.
        program = self.start(env={**frozen_clock(0.0), **self.weston.variables,
                                  "LD_LIBRARY_PATH": WAYLAND_GLFW, "WAYLAND_DEBUG": "client"})
        program.window = self.weston.window
        program.let_frames_pass(1)
        return program

    def libraries(self, program):
        # A mapped file's path is the line's sixth field to its end, spaces and all.
        with open(f"/proc/{program.process.pid}/maps") as maps:
            fields = [line.rstrip("\n").split(maxsplit=5) for line in maps]
        return {mapped[5] for mapped in fields if len(mapped) == 6}

    def test_draws_answers_keys_and_quits(self):
        program = self.start_on_weston()
        libraries = self.libraries(program)
        self.assertIn(os.path.realpath(os.path.join(WAYLAND_GLFW, "libglfw.so.3")), libraries)
        self.assertTrue(any("libwayland-client" in name for name in libraries), libraries)

        # Each frame on weston waits for weston's repaint of the one before,
        # so a few frames on, its output shows the program's latest picture.
        quads = program.picture_after()
        x0, y0, x1, y1 = framebuffer_box(quads)
        self.assertEqual((x1 - x0, y1 - y0), (800, 600))
        # At clock 0 no object covers the framebuffer's corners.
        for x, y in ((0, 0), (799, 0), (0, 599), (799, 599)):
            with self.subTest(corner=(x, y)):
                self.assertEqual(quads.pixel(x0 + x, y0 + y), BACKGROUND)

        # Weston's pointer stands still in the picture: frames at a frozen clock repeat exactly.
        program.key("p", "down")
        wireframe = program.picture_after()
        self.assertGreater(wireframe.count(BACKGROUND), quads.count(BACKGROUND))
        program.key("p", "up")
        self.assertEqual(program.picture_after().difference(quads), 0)

        program.key("s")
        cubes = program.picture_after()
        self.assertLess(cubes.count(BACKGROUND), quads.count(BACKGROUND))

        status, stdout, stderr = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))
        self.assertRegex(stderr, r'-> xdg_toplevel@\d+\.set_title\("Pelvarin"\)')

    def test_ends_with_status_1_once_its_compositor_is_gone(self):
        # As Xlib ends the program once its X server has gone. A headless
        # weston sends no frame callbacks, so the program waits in its second
        # swap, and GLFW's Wayland backend alone then spins for ever in its
        # next poll; a weston that shows frames leaves the program drawing.
        cases = (
            CompositorEnd("a weston drawing frames, terminated", shown=True, signal=signal.SIGTERM),
            CompositorEnd("a weston drawing frames, killed", shown=True, signal=signal.SIGKILL),
            CompositorEnd("a headless weston, terminated", shown=False, signal=signal.SIGTERM),
            CompositorEnd("a headless weston, killed", shown=False, signal=signal.SIGKILL),
        )
        for name, shown, number in cases:
            with self.subTest(name):
                weston = Weston(self.display, OUTPUT_SIZE) if shown else Weston()
                self.addCleanup(weston.close)
                program = self.start(env={**weston.variables, "LD_LIBRARY_PATH": WAYLAND_GLFW})
                program.let_frames_pass(10 if shown else 1)
                weston.process.send_signal(number)
                status, stdout, stderr = program.wait(timeout=10)
                self.assertEqual((status, stdout, stderr),
                                 (1, version_line(stdout), ""))


class HeadlessWeston(unittest.TestCase):
    """scripts/with-display --wayland, as the test command runs the GL tests."""

    def setUp(self):
        need_wayland()

    def run_on_weston(self, command, **env):
        script = os.path.join(SOURCE_DIR, "scripts", "with-display")
        # An X display the command must not see.
        return subprocess.run([script, "--wayland", *command],
                              env=environment({"DISPLAY": ":0", **env}), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=120)

    def test_command_gets_its_own_weston_and_no_x_display(self):
        probe = ('test -z "${DISPLAY+set}" && test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"'
                 ' && echo "$XDG_RUNTIME_DIR" && exit 3')
        result = self.run_on_weston(["sh", "-c", probe])
        self.assertEqual(result.returncode, 3, result.stderr)
        # Weston is stopped before its runtime folder goes.
        self.assertFalse(os.path.exists(result.stdout.strip()))

    def test_gl_tests_draw_through_wayland_and_cannot_fall_back_to_x11(self):
        tests = [os.path.join(BUILD_DIR, "tests", "shader", "shader_program_test")]
        on_wayland = self.run_on_weston(tests, LD_LIBRARY_PATH=WAYLAND_GLFW,
                                        WAYLAND_DEBUG="client")
        self.assertEqual(on_wayland.returncode, 0, on_wayland.stdout)
        self.assertRegex(on_wayland.stderr, r"-> wl_compositor@\d+\.create_surface\(")
        with_x11_glfw = self.run_on_weston(tests, LD_LIBRARY_PATH=None)
        self.assertNotEqual(with_x11_glfw.returncode, 0, with_x11_glfw.stdout)


if __name__ == "__main__":
    unittest.main()
