"""Environments that preload one of the test helpers (tests/e2e/*.c) into
the program: a stopped or shifted clock, and the frame counter that lets a
test wait for frames the program has shown."""

import os

FRAME_COUNTER = os.environ.get("FRAME_COUNTER_LIBRARY", "")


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


def frozen_clock(seconds=0.0, step=0.0, library=None):
    """Environment that stops the program's clock, so every frame is the same
    picture; with a step, each read of the clock moves it on by that much."""
    return preload(library or os.environ["FROZEN_CLOCK_LIBRARY"],
                   PELVARIN_TEST_CLOCK=repr(float(seconds)),
                   PELVARIN_TEST_CLOCK_STEP=repr(float(step)),
                   # Pixel comparisons need the same rasterisation on every machine.
                   LP_NATIVE_VECTOR_WIDTH="128")
