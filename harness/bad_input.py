"""The table machinery of the bad-input tests: each row names the data files
to put in place, the messages expected after the version line and how to
start the program. Every row runs on a virtual display and in a working
directory of its own, side by side with the others; the program must print
exactly its messages, keep drawing in its window and end with status 0 on a
real Esc. The rows are in test_bad_files.py and test_bad_process.py."""

import os
import random
import shutil
import socket
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from typing import Optional

from .displays import VirtualDisplay
from .driver import version_line
from .environment import ASAN_OPTIONS, BINARY
from .pictures import Picture
from .processes import gone_reader
from .program import Program, copy_data_files



@dataclass
class Case:
    """One row: the data files to put in place (path: content, as prepare()
    takes it), the messages expected after the version line, None where
    standard output cannot be read back, and how to start the program."""
    name: str
    files: dict
    expected: Optional[list]
    # One of CLOSING's names, "gone reader", "full disk" or "pipe"; None for a file.
    streams: Optional[str] = None
    env: dict = field(default_factory=dict)
    # Shell commands run in the working directory before the program starts.
    shell: Optional[str] = None
    # The picture must keep changing on its own, as the running clock turns it.
    moving: bool = False
    max_rss_mib: Optional[float] = None


@dataclass
class Outcome:
    """What one run of a row showed; failure says why it could not be run to its end."""
    status: Optional[int] = None
    stdout: str = ""
    while_drawing: str = ""
    peak_mib: Optional[float] = None
    picture: Optional[Picture] = None
    failure: Optional[str] = None


def prepare(workdir, path, content):
    """Puts one data file in place: bytes as they are, broken as named, or
    made by a callable given the path, which returns what serves it."""
    target = os.path.join(workdir, path)
    with open(target, "rb") as file:
        original = file.read()
    os.remove(target)
    if callable(content):
        return content(target)
    if content == "missing":
        return
    if content == "directory":
        os.mkdir(target)
        return
    if content == "FIFO":
        os.mkfifo(target)
        return
    if content == "socket":
        with socket.socket(socket.AF_UNIX) as server:
            server.bind(target)
        return
    if isinstance(content, str) and content.startswith("/"):
        os.symlink(content, target)
        return
    with open(target, "wb") as file:
        file.write(file_bytes(path, content, original))


def file_bytes(path, content, original):
    """What a file put in place as bytes, "random", "empty" or "truncated" holds."""
    if content == "random":
        return random.Random(path).randbytes(len(original))
    if content == "empty":
        return b""
    if content == "truncated":
        return original[:len(original) // 2]
    return content


# In the sanitizer build every new allocation is filled with 0xFF, so that
# any read of memory nobody wrote finds the same garbage on every run; the
# image decoder asks for cleared memory, and these cases prove it gets it.
UNINITIALISED_MEMORY_POISONED = ":malloc_fill_byte=255:max_malloc_fill_size=268435456"
# Shell redirections that close standard descriptors before the program starts.
CLOSING = {"stdout closed": ">&-", "stderr closed": "2>&-", "all closed": "<&- >&- 2>&-"}
# How far apart the pictures of a moving row are taken: the running clock
# turns every object a good half radian in that time, however slow the frames.
MOVING_SECONDS = 0.5


def start(display, workdir, env, streams, shell=None):
    """The program with its standard streams as the case asks, started by a
    shell in its working directory after the case's own shell commands."""
    if streams in CLOSING or shell:
        # The preloads are built for the program, with its build's
        # sanitizers, and are kept from the commands the shell runs first.
        script = 'LD_PRELOAD=$preloads exec "$0" ' + CLOSING.get(streams, "")
        script = " && ".join(filter(None, ("preloads=$LD_PRELOAD && unset LD_PRELOAD", shell,
                                           script)))
        return Program(display, workdir, env=env, through_pipe=streams == "pipe",
                       command=["sh", "-c", script, BINARY])
    if streams == "gone reader":
        with gone_reader() as pipe:
            return Program(display, workdir, env=env, stdout=pipe)
    if streams == "full disk":
        with open("/dev/full", "wb") as full:
            return Program(display, workdir, env=env, stdout=full)
    return Program(display, workdir, env=env)


def keeps_moving(program, changes=3):
    """The last of pictures taken a while apart, each of which must differ
    from the one before."""
    shot = program.picture_after(1)
    for _ in range(changes):
        time.sleep(MOVING_SECONDS)
        later = program.picture_after(1)
        if later.difference(shot) <= 0.001:
            raise AssertionError("the picture did not change")
        shot = later
    return shot


def run_case(case):
    """Starts the program on the case's files as the case says, and quits it
    once it has drawn."""
    display = VirtualDisplay()
    workdir = tempfile.mkdtemp(prefix="pelvarin-bad-input-")
    program = None
    servers = []
    try:
        copy_data_files(workdir)
        for path, content in case.files.items():
            servers.append(prepare(workdir, path, content))
        env = dict(case.env)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", ASAN_OPTIONS) + UNINITIALISED_MEMORY_POISONED
        program = start(display, workdir, env, case.streams, case.shell)
        program.find_window()
        program.picture_after(1)
        outcome = Outcome(peak_mib=program.memory_kib("VmHWM") / 1024)
        outcome.picture = keeps_moving(program) if case.moving else program.screenshot()
        if (outcome.picture.width, outcome.picture.height) != (800, 600):
            outcome.failure = "window of %d x %d" % (outcome.picture.width, outcome.picture.height)
            return outcome
        outcome.while_drawing = program.printed()
        outcome.status, outcome.stdout, _ = program.quit()
        return outcome
    except (AssertionError, subprocess.SubprocessError) as failure:
        return Outcome(failure=str(failure))
    finally:
        if program:
            program.kill()
        for server in servers:
            if server:
                server.stop()
        shutil.rmtree(workdir, True)
        display.close()


def run_side_by_side(cases):
    """The outcome of every case, several run at once."""
    with ThreadPoolExecutor(max_workers=min(8, len(os.sched_getaffinity(0)))) as pool:
        return list(pool.map(run_case, cases))


def check_cases(test, cases):
    """Runs the rows side by side and checks each as a subtest of its own."""
    for case, outcome in zip(cases, run_side_by_side(cases)):
        with test.subTest(case.name):
            test.assertIsNone(outcome.failure)
            test.assertEqual(outcome.status, 0)
            if case.max_rss_mib is not None:
                test.assertLess(outcome.peak_mib, case.max_rss_mib, "peak resident MiB")
            if case.expected is None:
                continue
            # Every message is written, and flushed, before the first frame.
            test.assertEqual(outcome.while_drawing, outcome.stdout)
            test.assertEqual(outcome.stdout, version_line(outcome.stdout) + "".join(case.expected))
