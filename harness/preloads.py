"""Environments that preload one of the test helpers (tests/e2e/*.c) into
the program: a stopped or shifted clock, or a loader that finds nothing.
The frame counter every program gets is added by Program, which also lets
the sanitizer runtime accept whatever is preloaded."""

from .environment import helper


def preload(library, **env):
    """Environment that preloads one of the test helpers into the program."""
    return {"LD_PRELOAD": library, **env}


def clock_offset(seconds):
    """Environment that starts the program's running clock at `seconds`, as after a long uptime."""
    return preload(helper("clock_offset.so"), PELVARIN_TEST_CLOCK_OFFSET=repr(float(seconds)))


def frozen_clock(seconds=0.0, step=0.0):
    """Environment that stops the program's clock, so every frame is the same
    picture; with a step, each read of the clock moves it on by that much."""
    return preload(helper("frozen_clock.so"),
                   PELVARIN_TEST_CLOCK=repr(float(seconds)),
                   PELVARIN_TEST_CLOCK_STEP=repr(float(step)))


def null_proc_address():
    """Environment whose glfwGetProcAddress finds nothing, so that the GL loader fails."""
    return preload(helper("null_proc_address.so"))
