"""The real binary on Wayland, with Debian's Wayland build of GLFW loaded in
place of the X11 one. Weston shows its output as a window on a virtual X
server, so that its picture can be taken and real keys sent to it; the
program itself gets no X display. Runs only on the Wayland platform of the
test command, which unpacks that GLFW."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import (BACKGROUND, STARTUP_TIMEOUT, ProgramTestCase, driver_version, frozen_clock,
                     run_tool, stop_process)

WAYLAND_GLFW = os.environ.get("PELVARIN_WAYLAND_GLFW", "")
SOCKET = "pelvarin"
# GLFW's fallback decoration adds 4 pixels at the sides and the bottom and
# 24 at the top: an output of this size leaves the window's 800 x 600.
OUTPUT_SIZE = (808, 628)
# What the output shows outside the window's framebuffer: the decoration
# and weston's empty background.
DECORATION = (224, 224, 224)
OUTPUT_BACKGROUND = (0, 0, 0)


class NestedWeston:
    """Weston in kiosk mode, its one output a window on an X display."""

    def __init__(self, display):
        self.display = display
        self.runtime_dir = tempfile.mkdtemp(prefix="pelvarin-wayland-")
        width, height = OUTPUT_SIZE
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={width}",
             f"--height={height}", "--shell=kiosk-shell.so", f"--socket={SOCKET}",
             "--idle-time=0", "--no-config", "--log=" + os.path.join(self.runtime_dir, "log")],
            env=display.env(XDG_RUNTIME_DIR=self.runtime_dir), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = self.wait_for_window()
            # Focused before the program's surface exists: a later focus change
            # takes weston's keyboard off the surface, and on a busy machine
            # weston may miss giving it back.
            run_tool(display, "xdotool", "windowfocus", "--sync", self.window)
        except BaseException:
            # Left running, it would spin once its X server is gone.
            self.close()
            raise

    def wait_for_window(self):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("weston ended: " + self.log())
            # Weston names its window only in _NET_WM_NAME, which xdotool does not search.
            found = run_tool(self.display, "xdotool", "search", "--onlyvisible", "--class",
                             "^Weston Compositor$", check=False).stdout.split()
            # Weston serves no client before its shell is loaded, so the socket is enough.
            if found and os.path.exists(os.path.join(self.runtime_dir, SOCKET)):
                return found[0]
            time.sleep(0.1)
        raise AssertionError("weston did not start: " + self.log())

    def log(self):
        try:
            with open(os.path.join(self.runtime_dir, "log"), errors="replace") as file:
                return file.read()
        except FileNotFoundError:
            return "no log"

    def client_env(self):
        """A Wayland client's environment: weston's socket, the Wayland GLFW, no X."""
        return {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": SOCKET, "DISPLAY": "",
                "LD_LIBRARY_PATH": WAYLAND_GLFW}

    def close(self):
        stop_process(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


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
        self.assertTrue(WAYLAND_GLFW and os.path.isdir(WAYLAND_GLFW),
                        "PELVARIN_WAYLAND_GLFW names no folder")
        super().setUp()
        self.weston = NestedWeston(self.display)
        self.addCleanup(self.weston.close)

    def start_on_weston(self):
        program = self.start(env={**frozen_clock(0.0), **self.weston.client_env()})
        program.window = self.weston.window
        program.wait_until_drawn()
        return program

    def libraries(self, program):
        with open(f"/proc/{program.process.pid}/maps") as maps:
            return {line.split()[-1] for line in maps if "/" in line}

    def test_draws_answers_keys_and_quits(self):
        program = self.start_on_weston()
        libraries = self.libraries(program)
        self.assertIn(os.path.realpath(os.path.join(WAYLAND_GLFW, "libglfw.so.3")), libraries)
        self.assertTrue(any("libwayland-client" in name for name in libraries), libraries)

        quads = program.screenshot()
        x0, y0, x1, y1 = framebuffer_box(quads)
        self.assertEqual((x1 - x0, y1 - y0), (800, 600))
        # At clock 0 no object covers the framebuffer's corners.
        for x, y in ((0, 0), (799, 0), (0, 599), (799, 599)):
            with self.subTest(corner=(x, y)):
                self.assertEqual(quads.pixel(x0 + x, y0 + y), BACKGROUND)

        # Weston's pointer stands still in the picture: frames at a frozen clock repeat exactly.
        program.key_down("p")
        wireframe = program.wait_for_change(quads)
        self.assertGreater(wireframe.count(BACKGROUND), quads.count(BACKGROUND))
        program.key_up("p")
        self.assertEqual(program.wait_for_change(wireframe).difference(quads), 0)

        program.key("s")
        cubes = program.wait_for_change(quads)
        self.assertLess(cubes.count(BACKGROUND), quads.count(BACKGROUND))

        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, driver_version(self.display) + "\n"))


if __name__ == "__main__":
    unittest.main()
