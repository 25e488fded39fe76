"""The table machinery of the bad-input tests: each row names the data files
to put in place, the messages expected after the version line and how to
start the program. Every row runs on a virtual display and in a working
directory of its own, side by side with the others; the program must print
exactly its messages, keep drawing in its window and end with status 0 on a
real Esc. The rows are in test_bad_files.py and test_bad_process.py."""

import os
import random
import re
import shutil
import socket
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from harness import BINARY, RunningProgram, VirtualDisplay, copy_data_files, gone_reader

VERTEX, FRAGMENT = "Pelvarin_shader.vs", "Pelvarin_shader.fs"
IMAGE1, IMAGE2 = "resources/image_icon1.jpg", "resources/image_icon2_w_transparency.png"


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
    if content == "random":
        content = random.Random(path).randbytes(len(original))
    elif content == "empty":
        content = b""
    elif content == "truncated":
        content = original[:len(original) // 2]
    with open(target, "wb") as file:
        file.write(content)


# In the sanitizer build every new allocation is filled with 0xFF, so that
# any read of memory nobody wrote finds the same garbage on every run; the
# image decoder asks for cleared memory, and these cases prove it gets it.
UNINITIALISED_MEMORY_POISONED = ":malloc_fill_byte=255:max_malloc_fill_size=268435456"
# Shell redirections that close standard descriptors before the program starts.
CLOSING = {"stdout closed": ">&-", "stderr closed": "2>&-", "all closed": "<&- >&- 2>&-"}


def start(display, workdir, env, streams, shell=None):
    """The program with its standard streams as the case asks, started by a
    shell in its working directory after the case's own shell commands."""
    if streams in CLOSING or shell:
        script = 'exec "$0" ' + CLOSING.get(streams, "")
        return RunningProgram(display, workdir, env=env, through_pipe=streams == "pipe",
                              command=["sh", "-c", " && ".join(filter(None, (shell, script))),
                                       BINARY])
    if streams == "gone reader":
        with gone_reader() as pipe:
            return RunningProgram(display, workdir, env=env, stdout=pipe)
    if streams == "full disk":
        with open("/dev/full", "wb") as full:
            return RunningProgram(display, workdir, env=env, stdout=full)
    return RunningProgram(display, workdir, env=env)


def run_case(files, launch=None):
    """Starts the program on the case's files as the case says; returns
    (status, stdout, stdout while drawing, peak resident MiB by the first
    frame, the first frame, failure)."""
    launch = launch or {}
    display = VirtualDisplay()
    workdir = tempfile.mkdtemp(prefix="pelvarin-bad-input-")
    program = None
    servers = []
    try:
        copy_data_files(workdir)
        for path, content in files.items():
            servers.append(prepare(workdir, path, content))
        env = dict(launch.get("env", {}))
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", os.environ.get("ASAN_OPTIONS", ""))
                               + UNINITIALISED_MEMORY_POISONED)
        program = start(display, workdir, env, launch.get("streams"), launch.get("shell"))
        program.find_window()
        program.wait_until_drawn()
        peak = program.memory_kib("VmHWM") / 1024
        shot = program.wait_for_frames(3) if launch.get("moving") else program.screenshot()
        if (shot.width, shot.height) != (800, 600):
            return None, "", "", peak, shot, "window of %d x %d" % (shot.width, shot.height)
        while_drawing = program.printed()
        status, stdout, _ = program.quit()
        return status, stdout, while_drawing, peak, shot, None
    except (AssertionError, subprocess.SubprocessError) as failure:
        return None, "", "", None, None, str(failure)
    finally:
        if program:
            program.kill()
        for server in servers:
            if server:
                server.stop()
        shutil.rmtree(workdir, True)
        display.close()


def check_cases(test, cases, version):
    """Runs the rows side by side and checks each as a subtest of its own."""
    with ThreadPoolExecutor(max_workers=min(8, len(os.sched_getaffinity(0)))) as pool:
        results = list(pool.map(lambda case: run_case(case[1], *case[3:]), cases))
    for case, (status, stdout, while_drawing, peak, _, failure) in zip(cases, results):
        name, _, expected, *launch = case
        with test.subTest(name):
            test.assertIsNone(failure)
            test.assertEqual(status, 0)
            if launch and "max_rss_mib" in launch[0]:
                test.assertLess(peak, launch[0]["max_rss_mib"], "peak resident MiB")
            if expected is None:
                continue
            # Every message is written, and flushed, before the first frame.
            test.assertEqual(while_drawing, stdout)
            parts = [version + "\n"] + expected
            if all(isinstance(part, str) for part in parts):
                test.assertEqual(stdout, "".join(parts))
            else:
                pattern = "".join(part.pattern if isinstance(part, re.Pattern)
                                  else re.escape(part) for part in parts)
                test.assertRegex(stdout, "^%s$" % pattern)


def display_facts(*facts):
    """What each of the given functions of a display finds on a display of its own."""
    display = VirtualDisplay()
    try:
        return [fact(display) for fact in facts]
    finally:
        display.close()
