"""One frame of the real program captured by RenderDoc: the program started
under renderdoccmd, the keys pressed, RenderDoc's capture key held until the
capture is written, then Esc. For scripts/capture-frame and the test that
replays the capture."""

import contextlib
import glob
import os
import shutil
import tempfile
import time

from .environment import BINARY
from .program import FRAME_TIMEOUT, Program

# The keys that change what a frame shows: S and R are pressed; P is held
# while the frame is captured, as it shows outlines only while held.
CAPTURE_KEYS = ("s", "r", "p")
# RenderDoc's own folder, which each of its processes makes whatever it is
# told, and leaves empty when its log is elsewhere.
RENDERDOC_FOLDER = "/tmp/RenderDoc"


class CaptureFailed(Exception):
    pass


@contextlib.contextmanager
def renderdoc_folder_removed():
    """RenderDoc's own folder in the temporary folder, gone again afterwards
    unless it holds something. Removed even where it was there before: with
    two runs at once, the one that ends last may have found it made by the
    other."""
    try:
        yield
    finally:
        with contextlib.suppress(OSError):
            os.rmdir(RENDERDOC_FOLDER)


def capture_frame(display, cwd, keys, output, env=None):
    """Captures one frame of the program, run in `cwd` on `display`, after the
    keys (of CAPTURE_KEYS) are pressed, into the file `output`. Returns the
    program's Ended; raises CaptureFailed with RenderDoc's log when no
    capture came."""
    target = os.path.dirname(os.path.abspath(output))
    os.makedirs(target, exist_ok=True)
    # Beside the output, so that the capture is moved there, never copied.
    staging = tempfile.mkdtemp(prefix=".pelvarin-capture-", dir=target)
    try:
        log = os.path.join(staging, "renderdoc.log")
        command = ["renderdoccmd", "capture", "--wait-for-exit", "--working-dir", cwd,
                   "--capture-file", os.path.join(staging, "pelvarin"), BINARY]
        with renderdoc_folder_removed():
            # The program's calls are GL's: where GL runs on Vulkan (zink),
            # RenderDoc's Vulkan layer would capture the driver's calls instead.
            program = Program(display, cwd, command=command,
                              env={**(env or {}), "RENDERDOC_DEBUG_LOG_FILE": log,
                                   "VK_LOADER_LAYERS_DISABLE": "VK_LAYER_RENDERDOC_Capture"})
            with program:
                ended = drive(program, keys, staging)
        captures = glob.glob(os.path.join(staging, "pelvarin_frame*.rdc"))
        if len(captures) != 1:
            raise CaptureFailed("%d captures written, not one; RenderDoc's log:\n%s"
                                % (len(captures), read(log)))
        os.replace(captures[0], output)
        return ended
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def drive(program, keys, staging):
    program.find_window()
    program.let_frames_pass(1)
    for key in keys:
        if key != "p":
            program.key(key)
            program.let_frames_pass()
    if "p" in keys:
        program.key("p", "down")
        program.let_frames_pass()
    # RenderDoc looks at the key once a frame: held, it cannot be missed
    # between two frames however slow they come; held on, it starts no
    # second capture.
    program.key("F12", "down")
    deadline = time.monotonic() + FRAME_TIMEOUT
    while not glob.glob(os.path.join(staging, "pelvarin_frame*.rdc")):
        if program.process.poll() is not None or time.monotonic() > deadline:
            break
        program.let_frames_pass(1)
    program.key("F12", "up")
    if "p" in keys:
        program.key("p", "up")
    # The capture is written whole within the frame it ends.
    program.let_frames_pass(1)
    return program.quit()


def read(path):
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except FileNotFoundError:
        return "(no log)"
