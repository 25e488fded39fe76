"""The faults of Mesa's drivers that the suite meets, each named once: the
driver, the Mesa version it was seen on, the test case it affects and what
the driver does. Run on that driver and Mesa version (python3 -m harness),
the fault marks exactly that test case as an expected failure, strictly: the
case fails once the driver is mended. A leak inside a driver's library is
instead a Memcheck suppression scoped to that library, in
tests/sanitizer/valgrind.supp, named here; its test case runs as any other."""

from dataclasses import dataclass
from typing import Optional

from .environment import DRIVER


@dataclass(frozen=True)
class Fault:
    driver: str
    mesa: str
    test: str
    does: str
    suppression: Optional[str] = None


FAULTS = (
    Fault("zink", "22.3.6", "test_memcheck.Memcheck.test_a_run_with_every_key_has_no_memory_error",
          "zink, drawing on lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), copies a string "
          "with strdup as it makes its screen and never frees it: 14 bytes definitely lost "
          "inside zink_dri.so",
          suppression="zink-screen-strdup-at-context-creation"),
    Fault("zink", "22.3.6", "test_memcheck.Memcheck.test_a_run_with_every_key_has_no_memory_error",
          "lavapipe (mesa-vulkan-drivers 22.3.6-1+deb12u2), which zink draws on, drops the last "
          "pointer to a block it allocates as the device is made: 112 bytes definitely lost "
          "inside libvulkan_lvp.so",
          suppression="lavapipe-block-at-device-creation"),
)


def expected_failures(test_ids, mesa_version):
    """Those of the test ids that a fault of this run's driver marks as
    expected failures; mesa_version() is asked only when a fault may apply."""
    faults = [fault for fault in FAULTS
              if fault.driver == DRIVER and fault.suppression is None and fault.test in test_ids]
    if not faults:
        return set()
    version = mesa_version()
    return {fault.test for fault in faults if fault.mesa == version}
