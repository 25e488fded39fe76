"""The faults of Mesa's drivers that the suite meets, each named once: the
driver, the Mesa version it was seen on and what the driver does, in one of
two kinds of row:
- ExpectedFailure: a test case that the fault makes fail, marked as an
  expected failure when run on that driver and Mesa version (python3 -m
  harness), strictly: the case fails once the driver is mended. The case
  says so where it is written, with @known_fault;
- Suppression: a leak inside a driver's library, passed over by a Memcheck
  suppression of that name in tests/sanitizer/valgrind.supp that matches
  only inside that library; the case that meets it runs as any other."""

from dataclasses import dataclass

from .environment import DRIVER


@dataclass(frozen=True)
class ExpectedFailure:
    driver: str
    mesa: str
    test: str
    does: str


@dataclass(frozen=True)
class Suppression:
    driver: str
    mesa: str
    suppression: str
    library: str
    does: str


FAULTS = (
    Suppression("zink", "22.3.6", "zink-screen-strdup-at-context-creation", "zink_dri.so",
                does="zink, drawing on lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), copies a "
                "string with strdup as it makes its screen and never frees it: 14 bytes "
                "definitely lost inside zink_dri.so"),
    Suppression("zink", "22.3.6", "lavapipe-block-at-device-creation", "libvulkan_lvp.so",
                does="lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), which zink draws on, drops "
                "the last pointer to a block it allocates as the device is made: 112 bytes "
                "definitely lost inside libvulkan_lvp.so"),
    ExpectedFailure("virpipe", "22.3.6",
                    "test_scene.FrozenScene.test_resizing_keeps_the_picture_in_the_first_viewport",
                    does="virpipe, drawing through virgl_test_server 0.10.4 on llvmpipe, samples "
                    "every texture as black (0, 0, 0, 1) in each frame drawn after the window is "
                    "resized, while vertex colours stay right"),
)


def known_fault(test):
    """Marks, where a test case is written, that an ExpectedFailure row of
    FAULTS names it; the row, not this, makes it an expected failure, on its
    driver and Mesa version alone (test_known_faults holds the two together)."""
    test.known_fault = True
    return test


def expected_failures(test_ids, mesa_version):
    """Those of the test ids that a fault of this run's driver marks as
    expected failures; mesa_version() is asked only when some fault may apply."""
    marking = [fault for fault in FAULTS if isinstance(fault, ExpectedFailure)
               and fault.driver == DRIVER and fault.test in test_ids]
    if not marking:
        return set()
    version = mesa_version()
    return {fault.test for fault in marking if fault.mesa == version}
