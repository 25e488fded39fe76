"""Drives the real pelvarin binary the way a person would: on a virtual X
server of its own, with real key events from xdotool and screenshots from
ImageMagick. Every test gets its own server, so key focus and window lookups
never race with another test running at the same time; a weston of its own
where it runs on Wayland. The scripts that need a display, the window or its
pictures (scripts/with-display, scripts/screenshots, scripts/soak) use the
same classes."""

import contextlib
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = os.environ.get("PELVARIN_BINARY", "")
SOURCE_DIR = os.environ.get("PELVARIN_SOURCE_DIR", "")
FRAME_COUNTER = os.environ.get("FRAME_COUNTER_LIBRARY", "")
DATA_FILES = (
    "Pelvarin_shader.vs",
    "Pelvarin_shader.fs",
    "resources/image_icon1.jpg",
    "resources/image_icon2_w_transparency.png",
)
BACKGROUND = (51, 76, 76)
STARTUP_TIMEOUT = 30.0


_held = False
_pending = None


def _exit_on(number, _):
    global _pending
    if _held:
        _pending = number
    else:
        sys.exit(128 + number)


def exit_on_signals():
    """Lets a hang-up, Ctrl-C or kill end a script through its clean-up, so
    that no server or program outlives it."""
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(number, _exit_on)


@contextlib.contextmanager
def signals_held():
    """Keeps such a signal back while a process starts: one that ended the
    script inside Popen would leave the new process running with nobody to
    stop it."""
    global _held
    _held = True
    try:
        yield
    finally:
        _held = False
        if _pending is not None:
            sys.exit(128 + _pending)


def start(*args, **kwargs):
    """Popen, with the signals held until the caller has the process to stop."""
    process = None
    try:
        with signals_held():
            process = subprocess.Popen(*args, **kwargs)
    except SystemExit:
        if process is not None:
            stop_process(process)
        raise
    return process


def stop_process(process, timeout=10):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def environment(variables):
    """This process's environment with the given variables set, or taken out
    where their value is None."""
    env = {**os.environ, **variables}
    return {name: value for name, value in env.items() if value is not None}


class VirtualDisplay:
    """An Xvfb server on a free display number, gone again when closed."""

    def __init__(self, *extra_args):
        read_end, write_end = os.pipe()
        with os.fdopen(read_end) as reader:
            try:
                self.process = start(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset", *extra_args],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        env = display.env() if display else dict(os.environ)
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


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.rgb[offset:offset + 3])

    def count(self, colour, tolerance=2, region=None):
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        total = 0
        for y in range(y0, y1):
            row = self.rgb[3 * (y * self.width + x0):3 * (y * self.width + x1)]
            for i in range(0, len(row), 3):
                if all(abs(row[i + c] - colour[c]) <= tolerance for c in range(3)):
                    total += 1
        return total

    def difference(self, other):
        """Share of pixels that differ by more than a little in any channel."""
        assert (self.width, self.height) == (other.width, other.height)
        changed = sum(1 for a, b in zip(self.rgb, other.rgb) if abs(a - b) > 8)
        return changed / len(self.rgb)


class RunningProgram:
    """The real binary, or a command that ends in it, started in a working
    directory on a virtual display; ended, and its output files closed, by
    kill() or at the end of a with block."""

    def __init__(self, display, cwd, env=None, command=None, stdout=None, frame_counter=None):
        self.display = display
        # Many programs draw at once while the suite runs in parallel; a few
        # rasteriser threads each keep the machine from thrashing.
        env = {"LP_NUM_THREADS": os.environ.get("LP_NUM_THREADS", "2"), **(env or {})}
        # Files, not pipes: a program that writes much while nobody reads
        # must not block on a full pipe. A test may hand in an output of its
        # own, which is then not read back.
        self.stdout = tempfile.TemporaryFile() if stdout is None else None
        self.stderr = tempfile.TemporaryFile()
        self.frame_file = None
        if frame_counter:
            self.frame_file = tempfile.NamedTemporaryFile(prefix="pelvarin-frames-")
            env = {**env, **preload(" ".join(filter(None, (env.get("LD_PRELOAD"), frame_counter))),
                                    PELVARIN_FRAME_COUNT_FILE=self.frame_file.name)}
        try:
            self.process = start(command or [BINARY], cwd=cwd, env=display.env(**env),
                                 stdin=subprocess.DEVNULL, stdout=self.stdout or stdout,
                                 stderr=self.stderr)
        except BaseException:
            self.close_output()
            raise
        self.window = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.kill()

    def find_window(self, timeout=STARTUP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the program ended before its window appeared")
            self.window = focused_window(self.display, "--name", "^Pelvarin$")
            if self.window:
                return self.window
            time.sleep(0.1)
        raise AssertionError("no window titled Pelvarin appeared")

    def geometry(self):
        info = run_tool(self.display, "xwininfo", "-id", self.window).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(fields["Width"]), int(fields["Height"])

    def title(self):
        return run_tool(self.display, "xdotool", "getwindowname", self.window).stdout.rstrip("\n")

    def capture(self, *options, output="rgb:-"):
        """The window's picture from ImageMagick's import, with its options,
        into the output it names: raw bytes on standard output by default."""
        return subprocess.run(["import", "-window", self.window, *options, "-depth", "8", output],
                              env=self.display.env(), check=True, capture_output=True,
                              timeout=30).stdout

    def screenshot(self):
        width, height = self.geometry()
        raw = self.capture()
        assert len(raw) == 3 * width * height, "screenshot of unexpected size"
        return Screenshot(width, height, raw)

    def wait_until_drawn(self, timeout=STARTUP_TIMEOUT):
        """Waits for the first frame: until then the window holds no clear colour."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if bytes(BACKGROUND) in self.screenshot().rgb:
                return
            time.sleep(0.1)
        raise AssertionError("the program drew no frame")

    def wait_for_change(self, before, timeout=20.0):
        """The first screenshot that differs from an earlier one: the frame after an input.
        Polling instead of sleeping keeps the tests right on a busy machine."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shot = self.screenshot()
            if shot.difference(before) > 0.001:
                # The frame may have been caught half-copied; one more settles it.
                time.sleep(0.1)
                return self.screenshot()
            time.sleep(0.05)
        raise AssertionError("the picture did not change")

    def wait_for_frames(self, count=2, timeout=20.0):
        """With the clock running every frame is a new picture: waits until `count`
        more have been shown. The second frame after an input is drawn after
        the poll that took it, however slow the machine."""
        shot = self.screenshot()
        for _ in range(count):
            shot = self.wait_for_change(shot, timeout)
        return shot

    def frames(self):
        """Frames shown so far, as the preloaded frame counter keeps them."""
        count = os.pread(self.frame_file.fileno(), 8, 0)
        return struct.unpack("=Q", count)[0] if len(count) == 8 else 0

    def settle(self, frames=3, timeout=20.0):
        """Waits until the program has shown `frames` more frames: after an
        input, enough for it to have taken the input and drawn what follows."""
        target = self.frames() + frames
        deadline = time.monotonic() + timeout
        while self.frames() < target:
            if self.process.poll() is not None:
                raise AssertionError("the program ended while it was to draw")
            if time.monotonic() > deadline:
                raise AssertionError("the program drew no more frames")
            time.sleep(0.02)

    def key(self, name):
        run_tool(self.display, "xdotool", "windowfocus", "--sync", self.window, "key", name)

    def key_down(self, name):
        run_tool(self.display, "xdotool", "windowfocus", "--sync", self.window, "keydown", name)

    def key_up(self, name):
        run_tool(self.display, "xdotool", "windowfocus", "--sync", self.window, "keyup", name)

    def wait(self, timeout=30):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the program did not end")
        return self.process.returncode, self.output(self.stdout), self.output(self.stderr)

    @staticmethod
    def output(file):
        if file is None:
            return ""
        # pread leaves alone the file offset the program shares and writes at.
        return os.pread(file.fileno(), os.fstat(file.fileno()).st_size, 0).decode(
            "utf-8", "replace")

    def memory_kib(self, field):
        """One of the program's memory figures in KiB, as /proc reports it:
        VmRSS, resident now, or VmHWM, the most it has been resident."""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError("no %s for process %d" % (field, self.process.pid))

    def printed(self):
        """Standard output so far, while the program may still be running."""
        return self.output(self.stdout)

    def quit(self):
        """Ends the program with a real Esc press, returning (status, stdout, stderr)."""
        self.key("Escape")
        return self.wait()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.close_output()

    def close_output(self):
        for file in (self.stdout, self.stderr, self.frame_file):
            if file is not None:
                file.close()


def driver_version(display):
    """The version string the driver gives a 3.3 core context, as glxinfo reports it."""
    info = run_tool(display, "glxinfo", "-B").stdout
    for line in info.splitlines():
        if line.startswith("OpenGL core profile version string:"):
            return line.split(":", 1)[1].strip()
    raise AssertionError("glxinfo reports no core profile")


@contextlib.contextmanager
def gone_reader():
    """The write end of a pipe whose reader has gone, as `pelvarin | true` leaves it."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        yield write_end
    finally:
        os.close(write_end)


def preload(library, **env):
    """Environment that preloads one of the test helpers into the program."""
    return {"LD_PRELOAD": library,
            # A preloaded helper is fine beside the sanitizer runtime.
            "ASAN_OPTIONS": "verify_asan_link_order=0:" + os.environ.get("ASAN_OPTIONS", ""),
            **env}


def clock_offset(seconds):
    """Environment that starts the program's running clock at `seconds`, as after a long uptime."""
    return preload(os.environ["CLOCK_OFFSET_LIBRARY"],
                   PELVARIN_TEST_CLOCK_OFFSET=repr(float(seconds)))


def copy_data_files(workdir):
    """Puts the four files the program reads into a working directory."""
    for name in DATA_FILES:
        source = os.path.join(SOURCE_DIR, name)
        if os.path.exists(source):
            os.makedirs(os.path.dirname(os.path.join(workdir, name)), exist_ok=True)
            shutil.copyfile(source, os.path.join(workdir, name))


class ProgramTestCase(unittest.TestCase):
    """A test with a fresh virtual display and a scratch copy of the data files."""

    display_args = ()

    def setUp(self):
        self.assertTrue(BINARY and os.path.exists(BINARY), "PELVARIN_BINARY is not set")
        self.display = VirtualDisplay(*self.display_args)
        self.addCleanup(self.display.close)
        self.workdir = tempfile.mkdtemp(prefix="pelvarin-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        copy_data_files(self.workdir)

    def start(self, env=None, stdout=None):
        program = RunningProgram(self.display, self.workdir, env, stdout=stdout,
                                 frame_counter=FRAME_COUNTER)
        self.addCleanup(program.kill)
        return program

    def start_with_window(self, env=None):
        program = self.start(env)
        program.find_window()
        program.wait_until_drawn()
        program.settle()
        return program


def frozen_clock(seconds=0.0, step=0.0, library=None):
    """Environment that stops the program's clock, so every frame is the same
    picture; with a step, each read of the clock moves it on by that much."""
    return preload(library or os.environ["FROZEN_CLOCK_LIBRARY"],
                   PELVARIN_TEST_CLOCK=repr(float(seconds)),
                   PELVARIN_TEST_CLOCK_STEP=repr(float(step)),
                   # Pixel comparisons need the same rasterisation on every machine.
                   LP_NATIVE_VECTOR_WIDTH="128")
