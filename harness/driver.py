"""The Mesa driver the suite runs on, as the program itself reports it: the
version line that starts its output, and the Mesa version in that line."""

import re
import shutil
import tempfile

from .displays import VirtualDisplay
from .program import Program, copy_data_files

# OpenGL's version, the profile and Mesa's version, as Mesa words GL_VERSION;
# Windows' C runtime ends the line with a carriage return too.
VERSION_LINE = re.compile(r"(\d+)\.(\d+) \(Core Profile\) Mesa (\S+)\r?\n")


def version_line(output):
    """The version line that starts the program's output, its line end
    included: an AssertionError unless the output starts with one, of an
    OpenGL 3.3 core context at least."""
    match = VERSION_LINE.match(output)
    if match is None:
        raise AssertionError("the output starts with no version line: %r" % output[:200])
    if (int(match[1]), int(match[2])) < (3, 3):
        raise AssertionError("a version line below OpenGL 3.3: %r" % match[0])
    return match[0]


def mesa_version(output):
    """The Mesa version the version line that starts the output names."""
    return VERSION_LINE.match(version_line(output))[3]


def program_mesa_version():
    """The Mesa version of a run of the program on a display of its own."""
    workdir = tempfile.mkdtemp(prefix="pelvarin-version-")
    try:
        copy_data_files(workdir)
        with VirtualDisplay() as display:
            program = Program(display, workdir)
            try:
                program.find_window()
                return mesa_version(program.quit().stdout)
            finally:
                program.kill()
    finally:
        shutil.rmtree(workdir, True)
