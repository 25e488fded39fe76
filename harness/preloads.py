"""Environments that preload one of the test helpers (tests/e2e/*.c) into
the program: a stopped or shifted clock, or a loader that finds nothing.
The frame counter every program gets is added by Program, which also lets
the sanitizer runtime accept whatever is preloaded."""

import atexit
import os
import shutil
import tempfile
import threading

from .environment import helper

# The dynamic loader splits LD_PRELOAD at spaces and colons, and no escape
# keeps one in a path: a library in a folder whose path has one is preloaded
# through a link to that folder, made once in the temporary folder.
SEPARATORS = set(" :")
folder_links = {}
folder_links_made = threading.Lock()


def preloadable(path):
    """A path to the library at `path` that LD_PRELOAD can name."""
    if not SEPARATORS & set(path):
        return path
    folder, name = os.path.split(path)
    with folder_links_made:
        if folder not in folder_links:
            links = tempfile.mkdtemp(prefix="pelvarin-preloads-")
            atexit.register(shutil.rmtree, links, True)
            if SEPARATORS & set(links):
                raise AssertionError("%r cannot be preloaded: the temporary folder %r has a "
                                     "space or a colon too" % (path, links))
            folder_links[folder] = os.path.join(links, "folder")
            os.symlink(folder, folder_links[folder])
    return os.path.join(folder_links[folder], name)


def preloaded_helper(name):
    """The path LD_PRELOAD can name one of the test helpers by."""
    return preloadable(helper(name))


def preload(name, **env):
    """Environment that preloads the test helper `name` into the program."""
    return {"LD_PRELOAD": preloaded_helper(name), **env}


def clock_offset(seconds):
    """Environment that starts the program's running clock at `seconds`, as after a long uptime."""
    return preload("clock_offset.so", PELVARIN_TEST_CLOCK_OFFSET=repr(float(seconds)))


def frozen_clock(seconds=0.0, step=0.0):
    """Environment that stops the program's clock, so every frame is the same
    picture; with a step, each read of the clock moves it on by that much."""
    return preload("frozen_clock.so",
                   PELVARIN_TEST_CLOCK=repr(float(seconds)),
                   PELVARIN_TEST_CLOCK_STEP=repr(float(step)))


def null_proc_address():
    """Environment whose glfwGetProcAddress finds nothing, so that the GL loader fails."""
    return preload("null_proc_address.so")
