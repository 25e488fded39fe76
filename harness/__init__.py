"""The end-to-end harness: the real program on a display of its own, driven
by real keys and photographed, for the tests in tests/e2e/ and for the
scripts that need a display (scripts/with-display, screenshots, soak).

Scripts import it by putting the repository's root on the module path:

    sys.path.insert(0, ROOT)
    import harness

Starting and waiting:

    ProgramTestCase          a test with its own Xvfb (self.display) and a
                             scratch copy of the data files (self.workdir)
    self.start(...)          the program, killed when the test ends; takes
                             Program's options and cwd
    self.start_with_window() the same, once its window is found and drawn
    self.check_window_version_line_and_escape()
                             its window 800 x 600, the version line, Esc -> 0
    Program(display, cwd, command=, env=, stdout=, counts_frames=True)
                             the one way to start the program, or a command
                             that ends in it (apitrace, valgrind, wine, the
                             launcher); counts its frames unless told it
                             cannot (counts_frames=False, for Wine)
    program.find_window()    waits for the window titled Pelvarin
    program.let_frames_pass(n)   waits until n more frames have been shown
    program.picture_after(n)     the picture once n more frames have been shown
    program.screenshot()     the picture as it is now
    program.key(name)        a real key press; key(name, "down") and
                             key(name, "up") hold and let go
    program.wait()           waits for the end: Ended(status, stdout, stderr)
    program.quit()           Esc, then wait()
    version_line(stdout)     the version line that starts the output, which
                             every expected output starts with

What a test needs of the machine: need_tools(...) and need(...) skip the test
under plain ctest and fail it under scripts/test, which installs everything;
does_not_apply(test, reason) skips what the engine or driver has no means for.
Environments for the program: frozen_clock, clock_offset, null_proc_address;
preloadable(path) names a library for LD_PRELOAD wherever its folder lies.
Bad-input tables: harness.bad_input (Case, check_cases, run_case).
JPEG files written byte by byte, for fixtures and seeds: harness.jpeg_writer.
One frame captured by RenderDoc: harness.frame_capture (capture_frame).
The facts the build writes (data files, clear colour, keys): harness.facts.
Pictures, of the window and of the page alike, and their comparison:
harness.Picture (harness.pictures).
The known faults of drivers, marked when python3 -m harness runs a module:
harness.known_faults. The package tests' commands: harness.packages.
For scripts: answer_help(__doc__) answers -h and --help with the usage
lines of the docstring (script_usage); open_to_every_user(path) tells
whether another user could reach a path, for a test that runs as nobody.
Everything read from the environment is in harness.environment."""

from .cases import ProgramTestCase, does_not_apply, need, need_tools  # noqa: F401
from .displays import VirtualDisplay, Weston, run_tool  # noqa: F401
from .environment import (BINARY, BINARY_CHOSEN, BUILD_DIR, DEBIAN_ARCHITECTURE,  # noqa: F401
                          DPKG_ADMINDIR, EMULATOR, RASTERISER_THREADS, SOURCE_DIR, WAYLAND_GLFW,
                          WINDOWS_ZIP, environment, helper)
from .driver import mesa_version, version_line  # noqa: F401
from . import facts
from .pictures import Picture  # noqa: F401
from .preloads import clock_offset, frozen_clock, null_proc_address, preloadable  # noqa: F401
from .processes import (answer_help, exit_on_signals, gone_reader,  # noqa: F401
                        open_to_every_user, script_usage, start, stop_process)
from .program import Ended, Program  # noqa: F401


def __getattr__(name):
    """The build's facts (harness.facts) by their names, as harness.BACKGROUND."""
    if name in facts.NAMES:
        return getattr(facts, name)
    raise AttributeError("module %r has no attribute %r" % (__name__, name))
