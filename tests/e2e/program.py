"""The real pelvarin binary driven the way a person would: started in a
working directory on a display of its own, found by its window, sent real
key events from xdotool and photographed with ImageMagick."""

import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import threading
import time

from displays import focused_window, run_tool
from pictures import BACKGROUND, Screenshot
from preloads import preload
from processes import STARTUP_TIMEOUT, start

BINARY = os.environ.get("PELVARIN_BINARY", "")
SOURCE_DIR = os.environ.get("PELVARIN_SOURCE_DIR", "")
# The command that runs a binary of a cross build, such as qemu-aarch64 -L SYSROOT.
EMULATOR = shlex.split(os.environ.get("PELVARIN_EMULATOR", ""))
DATA_FILES = (
    "Pelvarin_shader.vs",
    "Pelvarin_shader.fs",
    "resources/image_icon1.jpg",
    "resources/image_icon2_w_transparency.png",
)


class RunningProgram:
    """The real binary, or a command that ends in it, started in a working
    directory on a virtual display; ended, and its output files closed, by
    kill() or at the end of a with block."""

    def __init__(self, display, cwd, env=None, command=None, stdout=None, frame_counter=None,
                 through_pipe=False):
        self.display = display
        # Many programs draw at once while the suite runs in parallel; a few
        # rasteriser threads each keep the machine from thrashing.
        env = {"LP_NUM_THREADS": os.environ.get("LP_NUM_THREADS", "2"), **(env or {})}
        # Files, not pipes: a program that writes much while nobody reads
        # must not block on a full pipe. A test may hand in an output of its
        # own, which is then not read back.
        self.stdout = tempfile.TemporaryFile() if stdout is None else None
        self.stderr = tempfile.TemporaryFile()
        # Where the program may write no regular file, its standard output is
        # a pipe, copied into that file by a thread of ours.
        self.copier = None
        if through_pipe:
            read_end, stdout = os.pipe()
            self.copier = threading.Thread(target=self.copy_output, args=(read_end,), daemon=True)
        elif stdout is None:
            stdout = self.stdout
        self.frame_file = None
        if frame_counter:
            self.frame_file = tempfile.NamedTemporaryFile(prefix="pelvarin-frames-")
            env = {**env, **preload(" ".join(filter(None, (env.get("LD_PRELOAD"), frame_counter))),
                                    PELVARIN_FRAME_COUNT_FILE=self.frame_file.name)}
        if command is None:
            command, env = emulated([BINARY], env)
        try:
            self.process = start(command, cwd=cwd, env=display.env(**env),
                                 stdin=subprocess.DEVNULL, stdout=stdout,
                                 stderr=self.stderr)
        except BaseException:
            if self.copier:
                os.close(stdout)
                os.close(read_end)
            self.close_output()
            raise
        if self.copier:
            os.close(stdout)
            self.copier.start()
        self.window = None

    def copy_output(self, read_end):
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            for chunk in iter(lambda: pipe.read(65536), b""):
                self.stdout.write(chunk)
                self.stdout.flush()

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

    def drawn(self, frames=3, timeout=20.0):
        """The picture once `frames` more frames have been shown: after a key,
        the picture the key makes. No frame caught half-copied can show, as
        later frames were swapped before it was taken."""
        self.settle(frames, timeout)
        return self.screenshot()

    def wait_for_change(self, before, timeout=20.0):
        """The first picture that differs from an earlier one, for pictures that
        move on their own or are shown by a compositor at its next repaint.
        Polling instead of sleeping keeps the tests right on a busy machine."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.screenshot().difference(before) > 0.001:
                if self.frame_file:
                    return self.drawn(2, timeout)
                # Under Wine no preload reaches the program: a pause stands in for the count.
                time.sleep(0.1)
                return self.screenshot()
            time.sleep(0.05)
        raise AssertionError("the picture did not change")

    def wait_for_frames(self, count=2, timeout=20.0):
        """With the clock running every frame is a new picture: waits until `count`
        more pictures have been seen. The second after an input is drawn after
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
        if self.copier:
            self.copier.join()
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
        if self.copier and self.copier.is_alive():
            self.copier.join()
        self.close_output()

    def close_output(self):
        for file in (self.stdout, self.stderr, self.frame_file):
            if file is not None:
                file.close()


def emulated(command, env):
    """The command and environment that run a binary of the build: under the
    cross build's emulator, which takes the preloads for its guest, as in the
    host's environment they would be preloaded into the emulator itself."""
    if not EMULATOR:
        return command, env
    env = dict(env)
    guest = ["-E", "LD_PRELOAD=" + env.pop("LD_PRELOAD")] if env.get("LD_PRELOAD") else []
    return EMULATOR + guest + command, env


def copy_data_files(workdir):
    """Puts the four files the program reads into a working directory."""
    for name in DATA_FILES:
        source = os.path.join(SOURCE_DIR, name)
        if os.path.exists(source):
            os.makedirs(os.path.dirname(os.path.join(workdir, name)), exist_ok=True)
            shutil.copyfile(source, os.path.join(workdir, name))
