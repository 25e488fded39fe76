"""Starting and stopping the helper processes the tests and scripts run:
servers, the program, tools. Kept apart so that a signal can never leave
one of them running with nobody to stop it."""

import contextlib
import os
import signal
import subprocess
import sys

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


@contextlib.contextmanager
def gone_reader():
    """The write end of a pipe whose reader has gone, as `pelvarin | true` leaves it."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        yield write_end
    finally:
        os.close(write_end)


def script_usage(docstring):
    """A script's usage lines: those of its docstring that name scripts/."""
    return "".join("usage: %s\n" % line.strip() for line in docstring.splitlines()
                   if line.startswith("  scripts/"))


def answer_help(docstring):
    """Answers -h or --help, given first, with the script's usage alone."""
    if sys.argv[1:2] in (["-h"], ["--help"]):
        sys.stdout.write(script_usage(docstring))
        sys.exit(0)


def open_to_every_user(path):
    """Whether every folder from the root down to PATH lets any user through."""
    folders = [path]
    while os.path.dirname(folders[-1]) != folders[-1]:
        folders.append(os.path.dirname(folders[-1]))
    return all(os.stat(folder).st_mode & 0o001 for folder in folders)
