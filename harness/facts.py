"""The facts the program, its documents and its tests share, as the build
writes them (cmake/facts.cmake): the data files' names, the clear colour
from src/app/window_settings.h and the key table of src/app/keys.txt. Read
when first asked for, so that what needs only a display runs before any
build."""

import functools
import json
import struct

from .environment import FACTS


def _single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


@functools.lru_cache(maxsize=None)
def _facts():
    with open(FACTS, encoding="utf-8") as file:
        facts = json.load(file)
    data_files = tuple(facts["data_files"])
    clear_colour = tuple(facts["clear_colour"])
    return {
        # The paths the program opens its data files by: the two shaders, the two images.
        "DATA_FILES": data_files,
        "VERTEX_SHADER": data_files[0],
        "FRAGMENT_SHADER": data_files[1],
        "FIRST_IMAGE": data_files[2],
        "SECOND_IMAGE": data_files[3],
        # Red, green, blue and alpha, from 0 to 1.
        "CLEAR_COLOUR": clear_colour,
        # The clear colour's 8-bit levels as Mesa's drivers store them: the
        # level computed in single precision, then rounded to the nearest, a
        # tie to even (0.3 makes 76.5, stored as 76).
        "BACKGROUND": tuple(round(_single(_single(value) * 255)) for value in clear_colour[:3]),
        # Each key: "key", "label" (with "(hold)" for a held one), "held" and "effect".
        "KEYS": tuple(facts["keys"]),
    }


NAMES = ("DATA_FILES", "VERTEX_SHADER", "FRAGMENT_SHADER", "FIRST_IMAGE", "SECOND_IMAGE",
         "CLEAR_COLOUR", "BACKGROUND", "KEYS")


def __getattr__(name):
    if name not in NAMES:
        raise AttributeError("module %r has no attribute %r" % (__name__, name))
    return _facts()[name]
