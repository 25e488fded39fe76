"""Everything the harness takes from the environment it runs in, read here
and nowhere else. ctest sets the PELVARIN_* variables (tests/CMakeLists.txt);
a script started by hand leaves them unset and gets the default build folder
beside these sources."""

import os
import shlex

SOURCE_DIR = os.environ.get("PELVARIN_SOURCE_DIR") or os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))
# A build of the program other than the default one, when the caller chose it.
BINARY_CHOSEN = bool(os.environ.get("PELVARIN_BINARY"))
BINARY = os.path.abspath(os.environ.get("PELVARIN_BINARY")
                         or os.path.join(SOURCE_DIR, "build", "pelvarin"))
# The folder the binary was built in, which holds the tests' helpers too.
BUILD_DIR = os.environ.get("PELVARIN_BUILD_DIR") or os.path.dirname(BINARY)
# The facts the build writes for the tests (cmake/facts.cmake), by default the binary's build's.
FACTS = os.environ.get("PELVARIN_FACTS") or os.path.join(BUILD_DIR, "facts", "pelvarin_facts.json")
# Where a failing picture comparison leaves its pictures: beside ctest's log.
TEST_LOG_DIR = os.environ.get("PELVARIN_TEST_LOG_DIR") or os.path.join(BUILD_DIR, "Testing",
                                                                       "Temporary")
# The command that runs a binary of a cross build, such as qemu-aarch64 -L SYSROOT.
EMULATOR = shlex.split(os.environ.get("PELVARIN_EMULATOR", ""))
# The Mesa driver the suite runs on (scripts/test --driver, scripts/with-driver).
DRIVER = os.environ.get("PELVARIN_DRIVER") or "llvmpipe"
# The variables with which scripts/with-driver chooses it.
DRIVER_VARIABLES = ("GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "LIBGL_ALWAYS_SOFTWARE",
                    "VK_ICD_FILENAMES")
# The Debian architecture of a cross build's package.
DEBIAN_ARCHITECTURE = os.environ.get("PELVARIN_DEBIAN_ARCHITECTURE", "")
WINDOWS_ZIP = os.environ.get("PELVARIN_WINDOWS_ZIP", "")
WAYLAND_GLFW = os.environ.get("PELVARIN_WAYLAND_GLFW", "")
# scripts/test installs every tool its platform needs, and says so here: a
# tool missing there is a fault, while plain ctest skips what needs it.
TOOLS_INSTALLED = os.environ.get("PELVARIN_TOOLS_INSTALLED") == "1"
# llvmpipe's rasteriser threads, when the caller chose their number.
RASTERISER_THREADS = os.environ.get("LP_NUM_THREADS")
ASAN_OPTIONS = os.environ.get("ASAN_OPTIONS", "")
# Where dpkg keeps the machine's package state.
DPKG_ADMINDIR = os.environ.get("DPKG_ADMINDIR", "/var/lib/dpkg")


def helper(name):
    """One of the helpers built from tests/e2e/*.c, in the build folder."""
    return os.path.join(BUILD_DIR, "tests", "e2e", name)


def environment(variables):
    """This process's environment with the given variables set, or taken out
    where their value is None."""
    env = {**os.environ, **variables}
    return {name: value for name, value in env.items() if value is not None}
