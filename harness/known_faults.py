"""The faults of Mesa's drivers that the suite meets, each named once: the
driver, the Mesa version it was seen on, what the driver does, and what it
affects, one of three:
- a test case, marked as an expected failure when run on that driver and
  Mesa version (python3 -m harness), strictly: the case fails once the
  driver is mended;
- a leak inside a driver's library: a Memcheck suppression scoped to that
  library, in tests/sanitizer/valgrind.supp, named here; its test case runs
  as any other;
- a setting of the environment the driver cannot take: scripts/with-driver
  names it in PELVARIN_WITHHELD_SETTINGS (python3 -m harness --withheld-settings),
  and the GL tests and every program the harness starts run without it."""

from dataclasses import dataclass
from typing import Optional

from .environment import DRIVER


@dataclass(frozen=True)
class Fault:
    driver: str
    mesa: str
    does: str
    test: Optional[str] = None
    suppression: Optional[str] = None
    setting: Optional[str] = None


MEMCHECK_TEST = "test_memcheck.Memcheck.test_a_run_with_every_key_has_no_memory_error"

FAULTS = (
    Fault("zink", "22.3.6", test=MEMCHECK_TEST, suppression="zink-screen-strdup-at-context-creation",
          does="zink, drawing on lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), copies a string "
          "with strdup as it makes its screen and never frees it: 14 bytes definitely lost "
          "inside zink_dri.so"),
    Fault("zink", "22.3.6", test=MEMCHECK_TEST, suppression="lavapipe-block-at-device-creation",
          does="lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), which zink draws on, drops the "
          "last pointer to a block it allocates as the device is made: 112 bytes definitely "
          "lost inside libvulkan_lvp.so"),
    Fault("zink", "22.3.6", setting="LP_NATIVE_VECTOR_WIDTH",
          does="lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), with its vector width pinned "
          "at 128 bits as the pixel comparisons pin llvmpipe's, runs compiled shaders that write "
          "into memory LLVM has freed, in its own threads, and glibc aborts most runs (\"double "
          "free or corruption\"); at its own width it draws the reference pictures"),
    Fault("virpipe", "22.3.6",
          test="test_scene.FrozenScene.test_resizing_keeps_the_picture_in_the_first_viewport",
          does="virpipe, drawing through virgl_test_server 0.10.4 on llvmpipe, samples every "
          "texture as black (0, 0, 0, 1) in each frame drawn after the window is resized, while "
          "vertex colours stay right"),
)


def seen_on_this_run(faults, mesa_version):
    """Those of the faults that are of this run's driver and its Mesa version,
    which mesa_version() gives; it is asked only when some fault may apply."""
    faults = [fault for fault in faults if fault.driver == DRIVER]
    if not faults:
        return []
    version = mesa_version()
    return [fault for fault in faults if fault.mesa == version]


def expected_failures(test_ids, mesa_version):
    """Those of the test ids that a fault of this run's driver marks as expected failures."""
    marking = [fault for fault in FAULTS if fault.suppression is None and fault.test in test_ids]
    return {fault.test for fault in seen_on_this_run(marking, mesa_version)}


def withheld_settings(mesa_version):
    """The settings a fault of this run's driver cannot take."""
    withholding = [fault for fault in FAULTS if fault.setting is not None]
    return sorted({fault.setting for fault in seen_on_this_run(withholding, mesa_version)})
