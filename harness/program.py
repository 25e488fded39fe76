"""The real pelvarin binary driven the way a person would: started in a
working directory on a display of its own, found by its window, sent real
key events from xdotool and photographed with ImageMagick."""

import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
from collections import namedtuple

from .displays import focused_window, run_tool
from .environment import ASAN_OPTIONS, BINARY, EMULATOR, RASTERISER_THREADS, SOURCE_DIR
from . import facts
from .pictures import Picture
from .preloads import preloaded_helper
from .processes import STARTUP_TIMEOUT, start

FRAME_TIMEOUT = 20.0
# The xdotool command for each way of pressing a key.
KEY_ACTIONS = {"press": "key", "down": "keydown", "up": "keyup"}

Ended = namedtuple("Ended", "status stdout stderr")


class Program:
    """The real binary, or a command that ends in it, started in a working
    directory on a virtual display; ended, and its output files closed, by
    kill() or at the end of a with block.

    The program counts its frames through a preloaded helper, so that a test
    can wait for frames it has shown. Where no preload reaches it (a Windows
    program under Wine) it is started with counts_frames=False, and a frame
    is seen as a change of its picture, which the running clock makes."""

    def __init__(self, display, cwd, *, command=None, env=None, stdout=None, counts_frames=True,
                 through_pipe=False):
        self.display = display
        self.window = None
        env = {"LP_NUM_THREADS": RASTERISER_THREADS or "2", **(env or {})}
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
        if counts_frames:
            self.frame_file = tempfile.NamedTemporaryFile(prefix="pelvarin-frames-")
            # Sized here, so that the counter never grows a file in the program,
            # which may be allowed none.
            self.frame_file.write(bytes(8))
            self.frame_file.flush()
            env["PELVARIN_FRAME_COUNT_FILE"] = self.frame_file.name
            env["LD_PRELOAD"] = " ".join(filter(None, (env.get("LD_PRELOAD"),
                                                       preloaded_helper("frame_counter.so"))))
        if env.get("LD_PRELOAD"):
            # A preloaded helper is fine beside the sanitizer runtime.
            env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS",
                                                                        ASAN_OPTIONS)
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
        """The window's picture as it is now."""
        width, height = self.geometry()
        raw = self.capture()
        assert len(raw) == 3 * width * height, "screenshot of unexpected size"
        return Picture(width, height, raw)

    def let_frames_pass(self, frames=3, timeout=FRAME_TIMEOUT):
        """Waits until the program has shown `frames` more frames: after a
        key, enough for it to have taken the key and drawn what follows."""
        if self.frame_file is None:
            return self.count_changes(frames, timeout)
        target = self.frames() + frames
        deadline = time.monotonic() + timeout
        while self.frames() < target:
            if self.process.poll() is not None:
                raise AssertionError("the program ended while it was to draw")
            if time.monotonic() > deadline:
                raise AssertionError("the program drew no more frames")
            time.sleep(0.02)

    def picture_after(self, frames=3, timeout=FRAME_TIMEOUT):
        """The window's picture once `frames` more frames have been shown. No
        frame caught half-copied can show, as later frames were swapped
        before it was taken. A driver may put a frame in the window some
        frames after its swap (zink, through lavapipe's swapchain): until the
        first one is there, the window shows none of the clear colour every
        frame has, and frames go on passing."""
        self.let_frames_pass(frames, timeout)
        deadline = time.monotonic() + timeout
        shot = self.screenshot()
        while bytes(facts.BACKGROUND) not in shot.rgb:
            if time.monotonic() > deadline:
                raise AssertionError("no frame reached the window")
            self.let_frames_pass(1, timeout)
            shot = self.screenshot()
        return shot

    def count_changes(self, changes, timeout):
        """Frames seen from outside: waits for `changes` pictures that differ
        from the one before and show the clear colour, as a drawn frame does."""
        shot = self.screenshot()
        for _ in range(changes):
            deadline = time.monotonic() + timeout
            while True:
                later = self.screenshot()
                if later.difference(shot) > 0.001 and bytes(facts.BACKGROUND) in later.rgb:
                    break
                if time.monotonic() > deadline:
                    raise AssertionError("the picture did not change")
                time.sleep(0.05)
            # A pause stands in for the frames a count would have waited for.
            time.sleep(0.1)
            shot = later

    def frames(self):
        """Frames shown so far, as the preloaded frame counter keeps them."""
        count = os.pread(self.frame_file.fileno(), 8, 0)
        return struct.unpack("=Q", count)[0] if len(count) == 8 else 0

    def key(self, name, action="press"):
        """A real key event to the window: a press, or with "down" and "up"
        the key held and let go."""
        run_tool(self.display, "xdotool", "windowfocus", "--sync", self.window,
                 KEY_ACTIONS[action], name)

    def wait(self, timeout=30):
        """Waits for the program to end: its Ended(status, stdout, stderr)."""
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError("the program did not end")
        if self.copier:
            self.copier.join()
        return Ended(self.process.returncode, self.output(self.stdout), self.output(self.stderr))

    def quit(self, timeout=30):
        """Ends the program with a real Esc press: its Ended(status, stdout, stderr)."""
        self.key("Escape")
        return self.wait(timeout)

    @staticmethod
    def output(file):
        if file is None:
            return ""
        # pread leaves alone the file offset the program shares and writes at.
        return os.pread(file.fileno(), os.fstat(file.fileno()).st_size, 0).decode(
            "utf-8", "replace")

    def printed(self):
        """Standard output so far, while the program may still be running."""
        return self.output(self.stdout)

    def memory_kib(self, field):
        """One of the program's memory figures in KiB, as /proc reports it:
        VmRSS, resident now, or VmHWM, the most it has been resident."""
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError("no %s for process %d" % (field, self.process.pid))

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
    for name in facts.DATA_FILES:
        source = os.path.join(SOURCE_DIR, name)
        if os.path.exists(source):
            os.makedirs(os.path.dirname(os.path.join(workdir, name)), exist_ok=True)
            shutil.copyfile(source, os.path.join(workdir, name))
