"""The table of known driver faults: each row names what is there, a marked
test case says so where it is written and is an expected failure strictly,
on its driver and Mesa version alone, and the setting llvmpipe's pictures
need reaches no other driver. The same runner reports a module skipped for a
lack of the machine, not for a part the engine or driver has no means for."""

import ast
import contextlib
import glob
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import harness.__main__ as runner
from harness import SOURCE_DIR, environment, known_faults
from harness.known_faults import ExpectedFailure, Suppression

DRIVERS = ("llvmpipe", "softpipe", "zink", "virpipe")
SUPPRESSIONS = os.path.join(SOURCE_DIR, "tests", "sanitizer", "valgrind.supp")
E2E_DIR = os.path.join(SOURCE_DIR, "tests", "e2e")

# One-case modules, run as ctest runs a module.
FIXTURE_MODULES = {
    "fixture_lacking": "import unittest\nclass Case(unittest.TestCase):\n"
                       "    def test_it(self):\n        self.skipTest('no weston')\n",
    "fixture_not_applicable": "import unittest, harness\nclass Case(unittest.TestCase):\n"
                              "    def test_it(self):\n        with self.subTest('held'):\n"
                              "            harness.does_not_apply(self, 'no repeats')\n",
    "fixture_passing": "import unittest\nclass Case(unittest.TestCase):\n"
                       "    def test_it(self):\n        pass\n",
    "fixture_failing": "import unittest\nclass Case(unittest.TestCase):\n"
                       "    def test_it(self):\n        self.fail('as the driver does')\n",
}


def test_ids(module):
    suite = unittest.defaultTestLoader.loadTestsFromName(module)
    return {test.id() for test in runner.each_test(suite)}


def cases_marked_at_their_site():
    """The ids of the test cases of tests/e2e written with @known_fault."""
    marked = set()
    for path in glob.glob(os.path.join(E2E_DIR, "test_*.py")):
        module = os.path.basename(path)[:-3]
        with open(path, encoding="utf-8") as file:
            tree = ast.parse(file.read())
        for case in (node for node in tree.body if isinstance(node, ast.ClassDef)):
            for method in (node for node in case.body if isinstance(node, ast.FunctionDef)):
                if any(isinstance(decorator, ast.Name) and decorator.id == "known_fault"
                       for decorator in method.decorator_list):
                    marked.add("%s.%s.%s" % (module, case.name, method.name))
    return marked


def suppression_blocks():
    """Each suppression of the Memcheck file by its name: its lines after the name."""
    with open(SUPPRESSIONS) as file:
        blocks = re.findall(r"\{\n\s*(\S+)\n(.*?)\n\}", file.read(), re.S)
    return {name: [line.strip() for line in body.splitlines()] for name, body in blocks}


class Table(unittest.TestCase):
    def test_every_row_names_what_is_there(self):
        blocks = suppression_blocks()
        for fault in known_faults.FAULTS:
            with self.subTest(fault=fault):
                self.assertIn(type(fault), (ExpectedFailure, Suppression))
                self.assertIn(fault.driver, DRIVERS)
                self.assertRegex(fault.mesa, r"^\d+\.\d+\.\d+$")
                self.assertTrue(fault.does)
                if isinstance(fault, ExpectedFailure):
                    self.assertIn(fault.test, test_ids(fault.test.split(".")[0]))
                else:
                    self.assertIn(fault.suppression, blocks)
                    # Scoped to the driver's library: a frame there, and no
                    # frame that matches any object at all.
                    frames = blocks[fault.suppression]
                    self.assertTrue(any(frame.startswith("obj:") and
                                        frame.endswith("/" + fault.library) for frame in frames),
                                    frames)
                    self.assertNotIn("obj:*", frames)

    def test_a_case_is_marked_at_its_site_exactly_when_a_row_names_it(self):
        named = {fault.test for fault in known_faults.FAULTS if isinstance(fault, ExpectedFailure)}
        self.assertEqual(cases_marked_at_their_site(), named)


class Marking(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp(prefix="pelvarin-faults-")
        self.addCleanup(shutil.rmtree, folder, True)
        for name, text in FIXTURE_MODULES.items():
            with open(os.path.join(folder, name + ".py"), "w") as file:
                file.write(text)
        sys.path.insert(0, folder)
        self.addCleanup(sys.path.remove, folder)
        self.addCleanup(shutil.rmtree, folder)

    def run_module(self, module, faults, driver="zink", mesa="22.3.6"):
        """The status python3 -m harness gives the module, with these faults known."""
        with mock.patch.object(known_faults, "FAULTS", faults), \
                mock.patch.object(known_faults, "DRIVER", driver), \
                mock.patch.object(runner, "program_mesa_version", lambda: mesa), \
                contextlib.redirect_stderr(io.StringIO()):
            return runner.main(module)

    def test_a_marked_case_is_expected_to_fail_strictly(self):
        def marking(module, driver="zink", mesa="22.3.6"):
            return (ExpectedFailure(driver, mesa, module + ".Case.test_it", "fails"),)
        leak = Suppression("zink", "22.3.6", "some-leak", "zink_dri.so", "leaks")
        cases = [
            # (what, module, faults, status)
            ("a marked case that fails passes", "fixture_failing", marking("fixture_failing"), 0),
            ("a marked case that passes fails", "fixture_passing", marking("fixture_passing"), 1),
            ("a fault of another Mesa version marks nothing", "fixture_failing",
             marking("fixture_failing", mesa="22.3.5"), 1),
            ("a fault of another driver marks nothing", "fixture_failing",
             marking("fixture_failing", driver="virpipe"), 1),
            ("a suppression of the driver marks nothing", "fixture_failing", (leak,), 1),
            ("an unmarked case that passes passes", "fixture_passing", (leak,), 0),
        ]
        for what, module, faults, status in cases:
            with self.subTest(what):
                self.assertEqual(self.run_module(module, faults), status)

    def test_a_module_is_reported_skipped_for_a_lack_alone(self):
        cases = [
            # (what, module, status)
            ("a skip for a lack of the machine", "fixture_lacking", runner.SKIPPED_STATUS),
            ("a part the engine has no means for", "fixture_not_applicable", 0),
        ]
        for what, module, status in cases:
            with self.subTest(what):
                self.assertEqual(self.run_module(module, ()), status)

    def test_the_mesa_version_is_asked_only_where_a_fault_may_apply(self):
        def never_asked():
            raise AssertionError("the Mesa version was asked for a driver without faults")
        faults = (ExpectedFailure("zink", "22.3.6", "fixture_failing.Case.test_it", "fails"),)
        with mock.patch.object(known_faults, "FAULTS", faults), \
                mock.patch.object(known_faults, "DRIVER", "llvmpipe"):
            self.assertEqual(known_faults.expected_failures(test_ids("fixture_failing"),
                                                            never_asked), set())


class DriverSettings(unittest.TestCase):
    """scripts/with-driver gives each driver the settings it needs, and no other's."""

    def test_the_pinned_vector_width_reaches_llvmpipe_alone(self):
        cases = (
            # driver, LP_NATIVE_VECTOR_WIDTH as the command sees it
            ("llvmpipe", "128"),
            ("softpipe", None),
        )
        script = os.path.join(SOURCE_DIR, "scripts", "with-driver")
        probe = "import os; print(os.environ.get('LP_NATIVE_VECTOR_WIDTH'))"
        for driver, width in cases:
            with self.subTest(driver):
                printed = subprocess.run(
                    [script, driver, sys.executable, "-c", probe], check=True,
                    env=environment({"LP_NATIVE_VECTOR_WIDTH": None}), capture_output=True,
                    text=True, timeout=60).stdout
                self.assertEqual(printed, "%s\n" % width)


if __name__ == "__main__":
    unittest.main()
