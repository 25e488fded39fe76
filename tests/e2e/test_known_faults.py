"""The table of known driver faults: each row names what is there, a marked
test case is an expected failure strictly, and a withheld setting reaches
neither a GL test nor a program the harness starts."""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import harness.__main__ as runner
from harness import BUILD_DIR, SOURCE_DIR, VirtualDisplay, environment, known_faults
from harness.known_faults import Fault

DRIVERS = ("llvmpipe", "softpipe", "zink", "virpipe")
SUPPRESSIONS = os.path.join(SOURCE_DIR, "tests", "sanitizer", "valgrind.supp")

# Two one-case modules, a passing and a failing one, run as ctest runs a module.
FIXTURE_MODULES = {
    "fixture_passing": "import unittest\nclass Case(unittest.TestCase):\n"
                       "    def test_it(self):\n        pass\n",
    "fixture_failing": "import unittest\nclass Case(unittest.TestCase):\n"
                       "    def test_it(self):\n        self.fail('as the driver does')\n",
}


def test_ids(module):
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    return {test.id() for test in runner.each_test(suite)}


class Table(unittest.TestCase):
    def test_every_row_names_what_is_there(self):
        with open(SUPPRESSIONS) as file:
            suppressions = {line.strip() for line in file}
        for fault in known_faults.FAULTS:
            with self.subTest(fault=fault):
                self.assertIn(fault.driver, DRIVERS)
                self.assertRegex(fault.mesa, r"^\d+\.\d+\.\d+$")
                self.assertTrue(fault.does)
                self.assertEqual((fault.test is None) + (fault.setting is None), 1)
                if fault.test is not None:
                    self.assertIn(fault.test, test_ids(fault.test.split(".")[0]))
                if fault.suppression is not None:
                    self.assertIsNotNone(fault.test)
                    self.assertIn(fault.suppression, suppressions)


class Marking(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="pelvarin-faults-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, text in FIXTURE_MODULES.items():
            with open(os.path.join(folder, name + ".py"), "w") as file:
                file.write(text)
        sys.path.insert(0, folder)
        self.addCleanup(sys.path.remove, folder)

    def run_module(self, module, faults, driver="zink", mesa="22.3.6"):
        """The status python3 -m harness gives the module, with these faults known."""
        with mock.patch.object(known_faults, "FAULTS", faults), \
                mock.patch.object(known_faults, "DRIVER", driver), \
                mock.patch.object(runner, "program_mesa_version", lambda: mesa), \
                contextlib.redirect_stderr(io.StringIO()):
            return runner.main(module)

    def test_a_marked_case_is_expected_to_fail_strictly(self):
        def marking(module, **fields):
            return (Fault(**{"driver": "zink", "mesa": "22.3.6", "does": "fails",
                             "test": module + ".Case.test_it", **fields}),)
        cases = [
            # (what, module, faults, status)
            ("a marked case that fails passes", "fixture_failing", marking("fixture_failing"), 0),
            ("a marked case that passes fails", "fixture_passing", marking("fixture_passing"), 1),
            ("a fault of another Mesa version marks nothing", "fixture_failing",
             marking("fixture_failing", mesa="22.3.5"), 1),
            ("a fault of another driver marks nothing", "fixture_failing",
             marking("fixture_failing", driver="virpipe"), 1),
            ("a suppression marks nothing", "fixture_failing",
             marking("fixture_failing", suppression="some-leak"), 1),
            ("an unmarked case that passes passes", "fixture_passing", (), 0),
        ]
        for what, module, faults, status in cases:
            with self.subTest(what):
                self.assertEqual(self.run_module(module, faults), status)

    def test_settings_are_withheld_on_their_driver_and_mesa_version(self):
        def never_asked():
            raise AssertionError("the Mesa version was asked for a driver without faults")
        withholding = (Fault("zink", "22.3.6", "aborts", setting="SOME_SETTING"),)
        with mock.patch.object(known_faults, "FAULTS", withholding):
            for driver, mesa, withheld in (("zink", lambda: "22.3.6", ["SOME_SETTING"]),
                                           ("zink", lambda: "23.0.0", []),
                                           ("llvmpipe", never_asked, [])):
                with self.subTest(driver=driver, withheld=withheld), \
                        mock.patch.object(known_faults, "DRIVER", driver):
                    self.assertEqual(known_faults.withheld_settings(mesa), withheld)


class Withholding(unittest.TestCase):
    """PELVARIN_WITHHELD_SETTINGS, as scripts/with-driver sets it."""

    env = {"PELVARIN_WITHHELD_SETTINGS": "PELVARIN_PROBE_SETTING",
           "PELVARIN_PROBE_SETTING": "set by the test command"}

    def test_no_environment_the_harness_makes_has_a_withheld_setting(self):
        probe = "import harness; print(repr(harness.environment({'PELVARIN_PROBE_SETTING': '1'})"
        probe += ".get('PELVARIN_PROBE_SETTING')))"
        printed = subprocess.run([sys.executable, "-c", probe], cwd=SOURCE_DIR, check=True,
                                 env=environment(self.env), capture_output=True, text=True).stdout
        self.assertEqual(printed, "None\n")

    def test_the_gl_tests_run_without_a_withheld_setting(self):
        with VirtualDisplay() as display:
            run = subprocess.run([os.path.join(BUILD_DIR, "tests", "driver_test"),
                                  "--gtest_filter=Driver.TakesNoWithheldSetting"],
                                 env=display.env(**self.env), capture_output=True, text=True,
                                 timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("[  PASSED  ] 1 test.", run.stdout)


if __name__ == "__main__":
    unittest.main()
