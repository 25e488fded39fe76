"""The servers a program draws on: an Xvfb of its own for every test or
script, so that key focus and window lookups never race with another test
running at the same time, and a weston of its own where it runs on Wayland.
Also the X tools run against such a display."""

import os
import select
import shutil
import subprocess
import tempfile
import time

from .environment import DRIVER_VARIABLES, environment
from .processes import STARTUP_TIMEOUT, start, stop_process


class VirtualDisplay:
    """An Xvfb server on a free display number, gone again when closed."""

    def __init__(self, *extra_args):
        read_end, write_end = os.pipe()
        with os.fdopen(read_end) as reader:
            try:
                self.process = start(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset", *extra_args],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                    # The server's own GLX stays on Mesa's default driver: the
                    # driver under test is the program's, and virpipe in the
                    # server would make it a client of the virgl server too.
                    env=environment({name: None for name in DRIVER_VARIABLES}))
            finally:
                os.close(write_end)
            try:
                # Xvfb writes its display number, ending in a newline, once it takes clients.
                ready, _, _ = select.select([reader], [], [], STARTUP_TIMEOUT)
                number = reader.readline().strip() if ready else ""
                if not number:
                    raise RuntimeError("Xvfb did not start")
            except BaseException:
                stop_process(self.process)
                raise
        self.name = ":" + number

    def env(self, **extra):
        """The environment with this display, and with the given variables
        set, or taken out where their value is None."""
        return environment({"DISPLAY": self.name, **extra})

    def close(self):
        stop_process(self.process)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Weston:
    """A weston of its own, serving a socket in a fresh runtime folder:
    headless, or with its one output, of `size`, a window on an X display."""

    SOCKET = "pelvarin"

    def __init__(self, display=None, size=None):
        self.display = display
        self.window = None
        self.runtime_dir = tempfile.mkdtemp(prefix="pelvarin-weston-")
        self.variables = {"XDG_RUNTIME_DIR": self.runtime_dir, "WAYLAND_DISPLAY": self.SOCKET,
                          # Nothing its clients start can fall back to X11.
                          "DISPLAY": None}
        if display is None:
            backend = ["--backend=headless-backend.so"]
        else:
            backend = ["--backend=x11-backend.so", "--use-pixman", "--width=%d" % size[0],
                       "--height=%d" % size[1]]
        env = display.env() if display else environment({})
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        try:
            self.process = start(
                ["weston", *backend, "--shell=kiosk-shell.so", "--socket=" + self.SOCKET,
                 "--idle-time=0", "--no-config", "--log=" + self.log_path()],
                env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        except BaseException:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
            raise
        try:
            self.wait_until_serving()
        except BaseException:
            # Left running, a nested weston spins once its X server is gone.
            self.close()
            raise

    def wait_until_serving(self):
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("weston ended: " + self.log())
            # Weston serves no client before its shell is loaded, so its socket is enough.
            if os.path.exists(os.path.join(self.runtime_dir, self.SOCKET)):
                if self.display is None:
                    return
                # Weston names its window only in _NET_WM_NAME, which xdotool does not
                # search. Focused before any client's surface exists: a later focus
                # change takes weston's keyboard off the surface, and on a busy machine
                # weston may miss giving it back.
                self.window = focused_window(self.display, "--class", "^Weston Compositor$")
                if self.window:
                    return
            time.sleep(0.1)
        raise RuntimeError("weston did not start: " + self.log())

    def log_path(self):
        return os.path.join(self.runtime_dir, "log")

    def log(self):
        try:
            with open(self.log_path(), errors="replace") as file:
                return file.read()
        except FileNotFoundError:
            return "no log"

    def env(self, **extra):
        """The environment of a client of this weston, with the given variables
        set, or taken out where their value is None."""
        return environment({**self.variables, **extra})

    def close(self):
        stop_process(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def run_tool(display, *command, check=True):
    return subprocess.run(command, env=display.env(), check=check, capture_output=True,
                          text=True, timeout=30)


def focused_window(display, *search):
    """The first visible window that xdotool's search finds, given the focus
    that keys need to arrive where there is no window manager; None if none."""
    found = run_tool(display, "xdotool", "search", "--onlyvisible", *search,
                     check=False).stdout.split()
    if not found:
        return None
    run_tool(display, "xdotool", "windowfocus", "--sync", found[0])
    return found[0]
