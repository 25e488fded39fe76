"""The set-up scripts and presets as the README gives them: scripts/test
refuses what it does not understand before it builds anything and reports
a ctest run by its failures and closing summary, scripts/run installs and
builds the program alone, the minimal build works in a folder
of its own and shows one line per phase, a build folder once configured
without tests gets them back from its preset, configuring for 32-bit x86
stops before any package is looked for unless its arithmetic is SSE2, and
scripts/with-display leaves no server behind, and scripts/fuzz refuses a
time libFuzzer would take as none and ends each run with one line saying how
it went. The tests that build work on a scratch copy of the sources, never
on the build running them."""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from collections import namedtuple

from harness import (DPKG_ADMINDIR, SOURCE_DIR, ProgramTestCase, environment, need_tools,
                     open_to_every_user)

# A scratch project's tests, the commands they run and their labels, and
# what the test command's report of them shows on standard output and what
# ctest says on standard error.
CtestRun = namedtuple("CtestRun", "name commands labels status report errors")
# A run of the fuzz command on a fuzzer that fails as its environment asks,
# and what the command's closing line says after the inputs and the time.
FuzzRun = namedtuple("FuzzRun", "name env arguments outcome")
# A configure of 32-bit x86 with these compiler flags, and whether it stops.
Flags = namedtuple("Flags", "name flags stops")
# Other options may join the usage line; these stay in it.
USAGE = (r"usage: scripts/test [^\n]*\[--preset default\|asan\] \[--werror\] "
         r"\[ctest arguments\.\.\.\]\n")


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=600)


def copy_sources(test_case, folder="pelvarin"):
    """A copy of the sources without build folders or history, at FOLDER
    (a name, or a path of names, str or bytes) in a fresh temporary folder."""
    scratch = tempfile.mkdtemp(prefix="pelvarin-setup-")
    test_case.addCleanup(shutil.rmtree, scratch, True)
    copy = os.path.join(scratch, os.fsdecode(folder))
    def build_folders_and_history(folder, names):
        if folder != SOURCE_DIR:
            return [name for name in names if name == "__pycache__"]
        return [name for name in names if name.startswith("build") or name.startswith(".")]
    shutil.copytree(SOURCE_DIR, copy, symlinks=True, ignore=build_folders_and_history)
    return copy


def cached(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt")) as cache:
        return re.search(r"^%s:\w+=(.*)$" % name, cache.read(), re.M).group(1)


class TestScript(unittest.TestCase):
    def test_refuses_what_it_does_not_understand_before_building(self):
        copy = copy_sources(self)
        # Should a refusal fail, the suite must not start itself again; and
        # nothing may be installed before the arguments are understood.
        for script in ("build", "install-deps"):
            with open(os.path.join(copy, "scripts", script), "w") as stub:
                stub.write("#!/bin/sh\necho '%s: started' >&2\nexit 1\n" % script)
        cases = [
            ("--preset without a value", ["--preset"]),
            ("--preset without a value after other options", ["--werror", "--preset"]),
            ("a preset without tests", ["--preset", "minimal"]),
            ("an unknown preset", ["--preset=nonsense"]),
            ("a mistyped option", ["--wrror"]),
            ("a mistyped ctest option", ["-R", "e2e", "--output-on-falure"]),
            ("an option neither it nor ctest knows", ["--bogus"]),
            ("an unknown platform", ["--platform", "amiga"]),
            ("a preset on the one Windows build", ["--platform", "windows", "--preset", "asan"]),
            ("a preset on the one web build", ["--platform", "web", "--preset", "asan"]),
            ("a preset on the one arm64 build", ["--platform", "arm64", "--preset", "asan"]),
            ("an unknown driver", ["--driver", "swiftshader"]),
            ("--driver without a value", ["--driver"]),
            ("another driver on a cross build", ["--platform", "arm64", "--driver", "zink"]),
        ]
        for name, arguments in cases:
            with self.subTest(name):
                result = run([os.path.join(copy, "scripts", "test"), *arguments], copy)
                # Refused before the line naming what it would test.
                self.assertEqual((result.returncode, result.stdout), (2, ""), result.stderr)
                self.assertRegex(result.stderr, r"^test: [^\n]+\n%s$" % USAGE)

        help_text = run([os.path.join(copy, "scripts", "test"), "--help"], copy)
        self.assertEqual(help_text.returncode, 0)
        self.assertRegex(help_text.stdout, "^%s$" % USAGE)


PASSING = "echo what a passing test says"
FAILING = "echo first line of the failure; echo; echo last line of the failure; exit 1"
SUMMARY_TIME = r"\nTotal Test time \(real\) = +[0-9.]+ sec\n"
CTEST_RUNS = (
    CtestRun("every test passes", commands=(PASSING, PASSING), labels=(), status=0,
             report=r"100% tests passed, 0 tests failed out of 2\n" + SUMMARY_TIME, errors=""),
    CtestRun("every test passes, with labels, whose times are left out",
             commands=(PASSING, PASSING), labels=("unit", "gl"), status=0,
             report=r"100% tests passed, 0 tests failed out of 2\n" + SUMMARY_TIME, errors=""),
    CtestRun("one test fails", commands=(PASSING, FAILING), labels=(), status=8,
             report=r"[12]/2 Test #2: test2 \.+\*\*\*Failed +[0-9.]+ sec\n"
             r"first line of the failure\n\nlast line of the failure\n\n"
             r"50% tests passed, 1 tests failed out of 2\n" + SUMMARY_TIME +
             r"\nThe following tests FAILED:\n\s+2 - test2 \(Failed\)\n",
             errors="Errors while running CTest\n"),
)


def scratch_suite(test_case, commands, labels, build):
    """A configured project in BUILD whose tests run COMMANDS, labelled."""
    project = tempfile.mkdtemp(prefix="pelvarin-report-")
    test_case.addCleanup(shutil.rmtree, project, True)
    with open(os.path.join(project, "CMakeLists.txt"), "w") as writer:
        writer.write("cmake_minimum_required(VERSION 3.20)\nproject(report NONE)\n"
                     "enable_testing()\n")
        for number, command in enumerate(commands, 1):
            writer.write('add_test(NAME test%d COMMAND sh -c "%s")\n' % (number, command))
        for number, label in enumerate(labels, 1):
            writer.write("set_tests_properties(test%d PROPERTIES LABELS %s)\n" % (number, label))
    configured = run(["cmake", "-S", project, "-B", build], project)
    test_case.assertEqual(configured.returncode, 0, configured.stderr)
    return project


class TestReport(unittest.TestCase):
    """The test command's report of a real ctest run, on a scratch project."""

    def test_shows_failing_tests_in_full_and_the_closing_summary_and_names_the_log(self):
        # The command ctest runs under says a line of its own, as with-driver does.
        said = "with-driver: fetching lavapipe\n"
        for name, commands, labels, status, report, errors in CTEST_RUNS:
            with self.subTest(name):
                build = os.path.join(tempfile.mkdtemp(prefix="pelvarin-report-"), "build")
                self.addCleanup(shutil.rmtree, os.path.dirname(build), True)
                scratch_suite(self, commands, labels, build)
                result = run(["bash", "-c", 'source "$0/scripts/lib.sh" && report_tests "$1" '
                              'sh -c \'printf "$0" >&2 && exec "$@"\' "$2" '
                              'ctest --test-dir "$1" --output-on-failure', SOURCE_DIR, build, said],
                             build)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertRegex(result.stdout, "^%s$" % report)
                log = os.path.join(build, "Testing", "Temporary", "LastTest.log")
                self.assertEqual(result.stderr, "%s%s%s: every test's output: %s\n"
                                 % (said, errors, os.path.basename(SOURCE_DIR), log))
                with open(log) as reader:
                    self.assertIn("what a passing test says", reader.read())

    def test_the_test_command_prints_what_it_tests_then_the_report_alone(self):
        copy = copy_sources(self)
        build = os.path.join(copy, "build")
        # Stand-ins for what would install, build and start a driver, each
        # saying a line of its own as the real ones do; the build is a scratch
        # suite's, configured by the test.
        stand_ins = {"install-deps": "", "build": "",
                     "with-driver": 'shift\nprintf "with-driver: fetching lavapipe\\n" >&2\n'
                                    'exec "$@"\n'}
        for script, body in stand_ins.items():
            with open(os.path.join(copy, "scripts", script), "w") as stand_in:
                stand_in.write('#!/bin/sh\nprintf "%s: stand-in\\n" >&2\n%s' % (script, body))
        for name, commands, labels, status, report, errors in CTEST_RUNS:
            with self.subTest(name):
                shutil.rmtree(build, True)
                scratch_suite(self, commands, labels, build)
                result = run([os.path.join(copy, "scripts", "test")], copy)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertRegex(result.stdout, "^Testing Linux on X11\n%s$" % report)
                self.assertEqual(result.stderr, "install-deps: stand-in\nbuild: stand-in\n"
                                 "test: running the tests of the default preset\n"
                                 "with-driver: stand-in\nwith-driver: fetching lavapipe\n"
                                 "%stest: every test's output: %s/Testing/Temporary/LastTest.log\n"
                                 % (errors, build))

    def test_passes_each_line_on_as_it_comes(self):
        # A stage that hangs must show in a log how far it got.
        report = subprocess.Popen(
            ["bash", "-c", 'source "$0/scripts/lib.sh" && report_tests "$1" '
             'sh -c "echo first line of a failure; exec sleep 60"', SOURCE_DIR, "build"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(report.stdout.close)
        self.addCleanup(report.wait)
        self.addCleanup(os.killpg, report.pid, signal.SIGKILL)
        ready, _, _ = select.select([report.stdout], [], [], 20)
        self.assertTrue(ready, "nothing passed on while the command ran")
        self.assertEqual(report.stdout.readline(), b"first line of a failure\n")


# A scratch project's one test, the arguments scripts/test is given, and
# its status and what its standard error ends with.
TestRunCase = namedtuple("TestRunCase", "name test arguments status said")


def stubbed_test_command(test_case, test):
    """A copy of the sources whose scripts/test installs nothing and builds
    one test of the shell command TEST in place of the suite; its path and
    a fresh temporary folder of its own to run it with."""
    copy = copy_sources(test_case)
    with open(os.path.join(copy, "scripts", "install-deps"), "w") as stub:
        stub.write("#!/bin/sh\n")
    with open(os.path.join(copy, "scripts", "build"), "w") as stub:
        stub.write('#!/bin/sh\nmkdir -p "$(dirname "$0")/../build"\n'
                   'cat >"$(dirname "$0")/../build/CTestTestfile.cmake" <<"EOF"\n'
                   'add_test(the_test sh -c "%s")\nEOF\n' % test.replace('"', '\\"'))
    temporary = tempfile.mkdtemp(prefix="pelvarin-tmp-")
    test_case.addCleanup(shutil.rmtree, temporary, True)
    return os.path.join(copy, "scripts", "test"), environment({"TMPDIR": temporary})


class TestTestCommand(unittest.TestCase):
    def test_a_run_fails_on_no_test_and_on_what_its_tests_leave_behind(self):
        cases = (
            TestRunCase("a passing test that cleans up", 'f=$(mktemp) && rm "$f"', [], 0,
                        r"every test's output: .*\n$"),
            TestRunCase("a filter that matches no test", "true", ["-R", "^nothing$"], 8,
                        r"every test's output: .*\n$"),
            TestRunCase("a test that leaves a file behind", 'mktemp -p "" left.XXX', [], 1,
                        r"test: the tests left in the temporary folder: left\.\w{3} \n$"),
        )
        for case in cases:
            with self.subTest(case.name):
                script, env = stubbed_test_command(self, case.test)
                result = subprocess.run([script, *case.arguments], env=env, capture_output=True,
                                        text=True, stdin=subprocess.DEVNULL, timeout=120)
                self.assertEqual(result.returncode, case.status, result.stdout + result.stderr)
                self.assertRegex(result.stderr, case.said)
                if case.arguments:
                    self.assertIn("No tests were found", result.stdout + result.stderr)
                self.assertEqual(os.listdir(env["TMPDIR"]), [])

    def test_an_interrupted_run_leaves_nothing_in_the_temporary_folder(self):
        said = os.path.join(tempfile.mkdtemp(prefix="pelvarin-gate-"), "said")
        self.addCleanup(shutil.rmtree, os.path.dirname(said), True)
        os.mkfifo(said)
        script, env = stubbed_test_command(
            self, "mktemp -d >/dev/null && echo made >%s && exec sleep 60" % said)
        with subprocess.Popen([script], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              start_new_session=True) as run:
            self.addCleanup(end_group, run.pid)
            with open(said) as reader:
                self.assertEqual(reader.readline(), "made\n")
            self.assertNotEqual(os.listdir(env["TMPDIR"]), [])
            # As a terminal's Ctrl-C does: the whole run's group.
            os.killpg(run.pid, signal.SIGINT)
            run.stdout.read()
            self.assertNotEqual(run.wait(timeout=60), 0)
        self.assertEqual(os.listdir(env["TMPDIR"]), [])

    def test_a_second_run_in_one_clone_waits_for_the_first_saying_so(self):
        gate = os.path.join(tempfile.mkdtemp(prefix="pelvarin-gate-"), "gate")
        self.addCleanup(shutil.rmtree, os.path.dirname(gate), True)
        os.mkfifo(gate)
        # Each run's test waits for a line through the gate.
        script, env = stubbed_test_command(self, "echo started >&2; read line <%s" % gate)
        runs = []
        for _ in range(2):
            run = subprocess.Popen([script], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   start_new_session=True)
            self.addCleanup(end_group, run.pid)
            self.addCleanup(run.stderr.close)
            runs.append(run)
            if len(runs) == 1:
                # The first holds the clone once its test runs.
                self.assertEqual(run.stderr.readline(), b"test: running the tests of the default preset\n")
        self.assertEqual(runs[1].stderr.readline(),
                         b"test: waiting for the other scripts/test in this clone to finish\n")
        for run in runs:
            with open(gate, "w") as writer:
                writer.write("go\n")
            self.assertEqual(run.wait(timeout=60), 0)
            self.assertIn(b"every test's output", run.stderr.read())


def end_group(pid):
    try:
        os.killpg(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class TestRun(ProgramTestCase):
    def test_installs_and_builds_the_program_alone_and_starts_it(self):
        copy = copy_sources(self)
        # Stand-ins that make every package look missing and write down what
        # apt-get is asked for, so that the request shows on any machine.
        stand_ins = tempfile.mkdtemp(prefix="pelvarin-apt-")
        self.addCleanup(shutil.rmtree, stand_ins, True)
        asked = os.path.join(stand_ins, "asked")
        scripts = {"dpkg-query": "printf not-installed\n",
                   "apt-get": "printf '%%s\\n' \"$*\" >>'%s'\n" % asked}
        for name, body in scripts.items():
            with open(os.path.join(stand_ins, name), "w") as writer:
                writer.write("#!/bin/sh\n" + body)
            os.chmod(os.path.join(stand_ins, name), 0o755)
        # Counted frames would preload their counter into the build's every
        # tool too, which under the sanitizer build's runtime cannot start.
        program = self.start(cwd=copy, env={"PATH": stand_ins + ":" + environment({})["PATH"]},
                             command=[os.path.join(copy, "scripts", "run")], counts_frames=False)
        program.find_window(timeout=600)
        status, _, stderr = program.quit()
        self.assertEqual(status, 0, stderr)
        with open(asked) as reader:
            requested = set(reader.read().split())
        for package in ("cmake", "g++", "libglfw3-dev", "libstb-dev", "python3-glad",
                        "libgl1-mesa-dri"):
            with self.subTest(needed=package):
                self.assertIn(package, requested)
        for package in ("libgtest-dev", "libbenchmark-dev", "valgrind", "apitrace",
                        "imagemagick", "lintian", "xvfb"):
            with self.subTest(not_needed=package):
                self.assertNotIn(package, requested)
        self.assertTrue(os.access(os.path.join(copy, "build-minimal", "pelvarin"), os.X_OK))
        self.assertFalse(os.path.exists(os.path.join(copy, "build-minimal", "tests")))
        self.assertFalse(os.path.exists(os.path.join(copy, "build")))


class TestBuildFolders(unittest.TestCase):
    def test_minimal_build_has_its_own_folder_and_shows_only_its_phases(self):
        copy = copy_sources(self)
        build = [os.path.join(copy, "scripts", "build"), "minimal"]
        result = run(build, copy)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertRegex(result.stderr, r"^build: configuring the minimal preset\n"
                         r"build: building the minimal preset( \d+%)* 100%\n$")
        self.assertTrue(os.access(os.path.join(copy, "build-minimal", "pelvarin"), os.X_OK))
        self.assertFalse(os.path.exists(os.path.join(copy, "build-minimal", "tests")))
        self.assertFalse(os.path.exists(os.path.join(copy, "build")))

        # On a terminal the percentage overwrites itself on a single line.
        on_terminal = subprocess.run(["script", "-qec", " ".join(build), "/dev/null"], cwd=copy,
                                     stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
        self.assertEqual(on_terminal.returncode, 0, on_terminal.stdout)
        lines = on_terminal.stdout.decode().split("\r\n")
        self.assertEqual(len(lines), 3, lines)
        self.assertTrue(lines[1].endswith("\r\x1b[Kbuild: building the minimal preset 100%"),
                        lines[1])

        with open(os.path.join(copy, "src", "app", "main.cpp"), "a") as source:
            source.write("#error a deliberate compile error\n")
        failed = run(build, copy)
        self.assertNotEqual(failed.returncode, 0)
        self.assertIn("a deliberate compile error", failed.stderr)

    def test_default_preset_builds_the_tests_even_after_a_configure_without_them(self):
        copy = copy_sources(self)
        without = run(["cmake", "--preset", "default", "-DPELVARIN_BUILD_TESTS=OFF"], copy)
        self.assertEqual(without.returncode, 0, without.stderr)
        self.assertEqual(cached(os.path.join(copy, "build"), "PELVARIN_BUILD_TESTS"), "OFF")
        again = run(["cmake", "--preset", "default"], copy)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(cached(os.path.join(copy, "build"), "PELVARIN_BUILD_TESTS"), "ON")


class PackageState:
    """A dpkg status of its own, copied from the machine's, and an apt
    configuration that reads it and keeps its locks, package lists and cache
    beside it, with no sources: install-deps, handed both through dpkg's and
    apt's own variables, waits, updates and fails there and leaves the
    machine's package state alone."""

    def __init__(self, test_case):
        self.root = tempfile.mkdtemp(prefix="pelvarin-packages-")
        test_case.addCleanup(shutil.rmtree, self.root, True)
        # Readable by a user who is not root.
        os.chmod(self.root, 0o755)
        for folder in ("dpkg", "lists/partial", "cache/archives/partial", "sources.list.d"):
            os.makedirs(os.path.join(self.root, folder))
        shutil.copyfile(os.path.join(DPKG_ADMINDIR, "status"),
                        self.path("dpkg/status"))
        with open(self.path("apt.conf"), "w") as config:
            for option, value in (("Dir::State::status", "dpkg/status"),
                                  ("Dir::State::lists", "lists"), ("Dir::Cache", "cache"),
                                  ("Dir::Etc::sourceparts", "sources.list.d")):
                config.write('%s "%s";\n' % (option, self.path(value)))
            config.write('Dir::Etc::sourcelist "/dev/null";\n')

    def path(self, name):
        return os.path.join(self.root, name)

    def env(self, **variables):
        return environment({"APT_CONFIG": self.path("apt.conf"), "DPKG_ADMINDIR": self.path("dpkg"),
                            **variables})

    def set_status(self, package, status):
        """Gives PACKAGE, installed on the machine, another dpkg status: its
        Status line, and any field that goes with it, in place of its own."""
        with open(self.path("dpkg/status")) as reader:
            text = reader.read()
        text, found = re.subn(r"(?m)(^Package: %s\n(?:.+\n)*?)Status: install ok installed\n"
                              % re.escape(package), lambda match: match.group(1) + "Status: " + status, text)
        if found != 1:
            raise AssertionError("%s is not installed here (scripts/install-deps)" % package)
        with open(self.path("dpkg/status"), "w") as writer:
            writer.write(text)

    def hold(self, test_case, lock):
        """Holds one of apt's locks, as another package manager does, from a
        process of the test's own; released by release()."""
        holder = subprocess.Popen(
            [sys.executable, "-c", "import fcntl, sys\n"
             "lock = open(sys.argv[1], 'w')\nfcntl.lockf(lock, fcntl.LOCK_EX)\n"
             "print(flush=True)\nsys.stdin.read()", self.path(lock)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        test_case.addCleanup(self.release, holder)
        holder.stdout.readline()
        return holder

    @staticmethod
    def release(holder):
        if holder.poll() is None:
            holder.stdin.close()
            holder.wait(timeout=30)
            holder.stdout.close()


INSTALL_DEPS = os.path.join(SOURCE_DIR, "scripts", "install-deps")
WAITING = "install-deps: waiting for another package manager to finish (up to 10 minutes)\n"


# sudo would drop the variables that point apt and dpkg at the state of the
# test's own, and only root can start the script as a user who is not.
@unittest.skipUnless(os.geteuid() == 0, "install-deps is tested as root")
class TestInstallDeps(unittest.TestCase):
    def test_a_package_whose_triggers_have_not_run_is_installed(self):
        cases = (
            ("triggers pending", "install ok triggers-pending\nTriggers-Pending: /usr/share/man\n"),
            ("triggers awaited", "install ok triggers-awaited\nTriggers-Awaited: man-db\n"),
        )
        for name, status in cases:
            with self.subTest(name):
                packages = PackageState(self)
                packages.set_status("xauth", status)
                result = subprocess.run([INSTALL_DEPS], env=packages.env(),
                                        stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                        timeout=120)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))

    def test_waits_for_another_package_manager_and_says_so_once(self):
        # apt-get waits for dpkg's lock itself; an update gives up on the
        # lists' lock at once, and is tried again.
        cases = (
            ("dpkg's lock, held as an install holds it", "dpkg/lock-frontend"),
            ("the package lists' lock, held as an update holds it", "lists/lock"),
        )
        for name, lock in cases:
            with self.subTest(name):
                packages = PackageState(self)
                packages.set_status("xauth", "deinstall ok config-files\n")
                holder = packages.hold(self, lock)
                with tempfile.TemporaryFile("w+") as stderr, \
                        subprocess.Popen([INSTALL_DEPS], env=packages.env(),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=stderr, text=True) as process:
                    self.addCleanup(end_any, [process.pid])
                    deadline = time.monotonic() + 60
                    while WAITING not in read_whole(stderr) and time.monotonic() < deadline:
                        time.sleep(0.1)
                    # Still waiting, not given up, while the lock is held.
                    time.sleep(3)
                    self.assertIsNone(process.poll(), read_whole(stderr))
                    packages.release(holder)
                    process.wait(timeout=120)
                    said = read_whole(stderr)
                self.assertEqual(said.count(WAITING), 1, said)
                # Past the lock, apt finds no source to install xauth from.
                self.assertNotEqual(process.returncode, 0)
                self.assertIn("'xauth' has no installation candidate", said)

    def test_without_root_or_sudo_says_how_to_go_on_in_one_line(self):
        packages = PackageState(self)
        packages.set_status("xauth", "deinstall ok config-files\n")
        # The clone may lie where that user cannot enter (a 0700 home), so
        # the script and what it sources are copied beside the package state.
        if not open_to_every_user(packages.root):
            self.skipTest("user nobody cannot enter the temporary folder %s, where the script "
                          "is copied for it" % os.path.dirname(packages.root))
        scripts = packages.path("scripts")
        os.mkdir(scripts)
        os.chmod(scripts, 0o755)
        for name in ("install-deps", "lib.sh"):
            shutil.copyfile(os.path.join(SOURCE_DIR, "scripts", name), os.path.join(scripts, name))
            os.chmod(os.path.join(scripts, name), 0o755)
        # A PATH of the tools the script runs, without sudo, for a user who is not root.
        tools = packages.path("tools")
        os.mkdir(tools)
        os.chmod(tools, 0o755)
        for tool in ("bash", "dirname", "readlink", "id", "dpkg-query", "sed", "cat", "mktemp", "rm"):
            os.symlink(shutil.which(tool), os.path.join(tools, tool))
        result = subprocess.run([shutil.which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                 os.path.join(scripts, "install-deps")], env=packages.env(PATH=tools),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=60)
        self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        for part in ("install-deps: ", "root", "su -", "sudo"):
            self.assertIn(part, result.stderr)


def read_whole(file):
    file.seek(0)
    return file.read()


# Folder names the file system allows and a shell, sed, CMake or a decoder
# may take for something else (bytes, as some are no UTF-8), and whether
# CMake can build in each, and emscripten.
FolderName = namedtuple("FolderName", "name folder cmake emscripten")
FOLDER_NAMES = (
    FolderName("an ampersand", b"R&D", True, True),
    FolderName("a dollar", b"a$HOME", True, False),
    FolderName("a percent sign", b"100%", True, False),
    FolderName("bytes that are not UTF-8", b"caf\xe9", True, False),
    FolderName("a hash", b"#1", False, False),
    FolderName("double quotes", b'say "hi"', False, False),
    FolderName("a semicolon", b"a;b", False, False),
    FolderName("a newline", b"two\nlines", False, False),
    FolderName("a closing newline", b"ends\n", False, False),
    FolderName("spaces", b"my clone", True, True),
    FolderName("a backslash", b"back\\slash", False, False),
    FolderName("a leading dash", b"-x", True, True),
    FolderName("quotes and brackets", b"[it's]*?", True, True),
)
# How a script may be reached from another folder: the link's target, made
# from the script's path and the folder the link lies in.
LinkKind = namedtuple("LinkKind", "name target")
LINK_KINDS = (
    LinkKind("an absolute link", lambda script, here: script),
    LinkKind("a relative link", lambda script, here: os.path.relpath(script, here)),
    LinkKind("a link to a link", lambda script, here: chained_link(script, here)),
    LinkKind("a link to the scripts folder",
             lambda script, here: os.path.join(linked_folder(script, here),
                                               os.path.basename(script))),
)


def chained_link(script, here):
    first = os.path.join(here, "first-" + os.path.basename(script))
    os.symlink(script, first)
    return first


def linked_folder(script, here):
    folder = os.path.join(here, "scripts-folder")
    if not os.path.lexists(folder):
        os.symlink(os.path.dirname(script), folder)
    return folder


def scripts_of(clone):
    """Every script of the clone's scripts/ but the library they source."""
    folder = os.path.join(clone, "scripts")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name != "lib.sh")


class TestScriptsAnywhere(unittest.TestCase):
    def answer_help(self, command):
        # Without ctest's module path, which names these sources' harness, not the copy's.
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=120,
                                env=environment({"DISPLAY": None, "PYTHONPATH": None}))
        # The usage's first two words, and anything else the script said.
        return (result.returncode, result.stdout.decode(errors="replace").split()[:2],
                result.stderr.decode(errors="replace"))

    def test_every_script_answers_help_through_a_link_without_doing_anything(self):
        clone = copy_sources(self)
        links = tempfile.mkdtemp(prefix="pelvarin-links-")
        self.addCleanup(shutil.rmtree, links, True)
        for kind in LINK_KINDS:
            here = os.path.join(links, kind.name.replace(" ", "-"))
            os.mkdir(here)
            for script in scripts_of(clone):
                name = os.path.basename(script)
                with self.subTest(kind.name, script=name):
                    link = os.path.join(here, "pelvarin-" + name)
                    os.symlink(kind.target(script, here), link)
                    self.assertEqual(self.answer_help([link, "--help"]),
                                     (0, ["usage:", "scripts/" + name], ""))
        # --help did nothing but answer: no build folder, no page, no picture.
        self.assertEqual(sorted(name for name in os.listdir(clone) if name.startswith("build")), [])
        self.assertEqual(subprocess.run(["diff", "-r", "-x", "__pycache__", SOURCE_DIR + "/docs",
                                         clone + "/docs"], capture_output=True).returncode, 0)

    def test_every_script_answers_help_in_a_folder_of_any_name(self):
        for case in FOLDER_NAMES:
            with self.subTest(case.name):
                clone = copy_sources(self, os.path.join(case.folder, b"pelvarin"))
                for script in scripts_of(clone):
                    with self.subTest(case.name, script=os.path.basename(script)):
                        self.assertEqual(self.answer_help([script, "-h"]),
                                         (0, ["usage:", "scripts/" + os.path.basename(script)], ""))

    def test_a_folder_no_build_can_lie_in_is_named_in_one_line_before_anything_is_installed(self):
        for case in FOLDER_NAMES:
            clone = copy_sources(self, os.path.join(case.folder, b"pelvarin"))
            with open(os.path.join(clone, "scripts", "install-deps"), "w") as stub:
                stub.write("#!/bin/sh\necho 'install-deps: started' >&2\nexit 1\n")
            for script, builds in ((["build", "minimal"], case.cmake),
                                   (["test"], case.cmake),
                                   (["package-windows"], case.cmake),
                                   (["package-web"], case.emscripten),
                                   (["test", "--platform", "web"], case.emscripten)):
                with self.subTest(case.name, script=script):
                    result = subprocess.run([os.path.join(clone, "scripts", script[0]), *script[1:]],
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            timeout=120)
                    said = result.stderr.decode(errors="replace").splitlines()
                    self.assertEqual(result.returncode, 1)
                    if builds:
                        self.assertEqual(said[-1:], ["install-deps: started"])
                    else:
                        self.assertEqual(len(said), 1, said)
                        self.assertRegex(said[0], r"^[-\w]+: the clone's folder .* cannot be built")
                        self.assertIn("clone it into a folder whose path", said[0])

    def test_builds_in_a_folder_whose_name_holds_what_cmake_takes(self):
        allowed = b" ".join(case.folder for case in FOLDER_NAMES if case.cmake)
        clone = copy_sources(self, os.path.join(allowed, b"pelvarin"))
        result = subprocess.run([os.path.join(clone, "scripts", "build"), "minimal"],
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=900)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.assertTrue(os.access(os.path.join(clone, "build-minimal", "pelvarin"), os.X_OK))


class TestConfigure(unittest.TestCase):
    def test_32_bit_x86_stops_before_any_package_unless_its_arithmetic_is_sse2(self):
        compilers = {"C": "i686-linux-gnu-gcc", "CXX": "i686-linux-gnu-g++"}
        missing = [name for name in compilers.values() if shutil.which(name) is None]
        self.assertEqual(missing, [], "scripts/install-deps installs g++-i686-linux-gnu")
        build = tempfile.mkdtemp(prefix="pelvarin-i686-")
        self.addCleanup(shutil.rmtree, build, True)
        # One folder, configured again as a user would after each change of flags.
        cases = (
            Flags("the compiler's default, x87 arithmetic", flags="", stops=True),
            Flags("SSE2 arithmetic", flags="-msse2 -mfpmath=sse", stops=False),
            Flags("SSE2 instructions but x87 arithmetic", flags="-msse2", stops=True),
        )
        for name, flags, stops in cases:
            with self.subTest(name):
                command = ["cmake", "-S", SOURCE_DIR, "-B", build]
                for language, compiler in compilers.items():
                    command += ["-DCMAKE_%s_COMPILER=%s" % (language, compiler),
                                "-DCMAKE_%s_FLAGS=%s" % (language, flags)]
                result = run(command, build)
                if stops:
                    self.assertNotEqual(result.returncode, 0)
                    for part in ("SSE2", "-msse2 -mfpmath=sse", "CMAKE_C_FLAGS",
                                 "CMAKE_CXX_FLAGS"):
                        self.assertIn(part, result.stderr)
                    self.assertNotIn("glfw3", result.stdout + result.stderr)
                else:
                    self.assertNotIn("SSE2", result.stderr)
                    # No 32-bit GLFW need be installed: looking for it is enough.
                    self.assertTrue(result.returncode == 0 or "glfw3" in result.stderr,
                                    result.stderr)


def end_any(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class TestFuzz(unittest.TestCase):
    """scripts/fuzz in a scratch copy whose fuzz build is a small fuzzer of
    the test's own (fuzz_fixture.c), built by clang with libFuzzer."""

    def setUp(self):
        self.copy = copy_sources(self)
        self.script = os.path.join(self.copy, "scripts", "fuzz")
        self.build = os.path.join(self.copy, "build-fuzz-undefined")
        with open(os.path.join(self.copy, "scripts", "build"), "w") as stand_in:
            stand_in.write('#!/bin/sh\nset -e\n[ "$1" = fuzz-undefined ]\nmkdir -p "%s/fuzz"\n'
                           'exec clang -fsanitize=fuzzer -o "%s/fuzz/image_fuzzer" "%s"\n'
                           % (self.build, self.build,
                              os.path.join(self.copy, "tests", "e2e", "fuzz_fixture.c")))

    def fuzz(self, env, arguments):
        return subprocess.Popen([self.script, "--sanitizer", "undefined", *arguments],
                                cwd=self.copy, env=environment(env), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                start_new_session=True)

    def test_refuses_a_time_that_is_no_limit_before_building(self):
        cases = (
            ("no limit", ["0"], "not a whole number of seconds: 0"),
            ("a word", ["ten"], "not a whole number of seconds: ten"),
            ("a fraction", ["2.5"], "not a whole number of seconds: 2.5"),
            ("a libFuzzer option in the time's place", ["-runs=10"],
             "not a whole number of seconds: -runs=10"),
            ("an option of its own it does not know", ["--seconds=10"],
             "unknown option: --seconds=10"),
        )
        for name, arguments, reason in cases:
            with self.subTest(name):
                result = run([self.script, *arguments], self.copy)
                self.assertEqual((result.returncode, result.stdout), (2, ""), result.stderr)
                self.assertRegex(result.stderr, r"^fuzz: %s\nusage: scripts/fuzz .*"
                                 r"\[SECONDS \(default 600\)\]" % re.escape(reason))
        self.assertFalse(os.path.exists(self.build))

    def test_ends_with_the_inputs_the_time_and_what_failed(self):
        need_tools("clang")
        written = r"written to (?P<input>%s/%%s-[0-9a-f]{40})" % re.escape(self.build)
        cases = (
            FuzzRun("nothing fails", env={}, arguments=["2"], outcome="nothing crashed"),
            FuzzRun("an input crashes it", env={"FIXTURE_CRASH": "1"}, arguments=["600"],
                    outcome="crashed on an input, " + written % "crash"),
            FuzzRun("an input takes too long", env={"FIXTURE_HANG": "1"},
                    arguments=["600", "-timeout=1"],
                    outcome="timed out on an input, " + written % "timeout"),
            FuzzRun("an option the fuzzer cannot follow", env={},
                    arguments=["600", "-dict=" + os.path.join(self.copy, "no-such-dictionary")],
                    outcome="the fuzzer stopped with status 1 and wrote no input"),
        )
        for name, env, arguments, outcome in cases:
            with self.subTest(name):
                with self.fuzz(env, arguments) as process:
                    self.addCleanup(end_group, process.pid)
                    stdout, stderr = process.communicate(timeout=600)
                verdict = re.fullmatch(r"fuzz: (?P<inputs>\d+) inputs? in (?P<seconds>\d+\.\d) s; "
                                       r"%s\n" % outcome, stdout)
                self.assertTrue(verdict, stdout + stderr[-2000:])
                self.assertEqual(process.returncode != 0, name != "nothing fails", stderr[-2000:])
                if name == "nothing fails":
                    self.assertGreater(int(verdict["inputs"]), 0)
                    self.assertGreaterEqual(float(verdict["seconds"]), 2.0)
                if "input" in verdict.groupdict():
                    # The first input of any size: the fixture fails on it.
                    with open(verdict["input"], "rb") as failing:
                        self.assertGreater(len(failing.read()), 0)
        self.assertFalse(os.path.exists(os.path.join(self.build, "work")))

    def test_an_interrupt_still_ends_with_the_line(self):
        need_tools("clang")
        with self.fuzz({}, ["600"]) as process:
            self.addCleanup(end_group, process.pid)
            # libFuzzer says INITED once it has read the seeds and fuzzes.
            for line in process.stderr:
                if "INITED" in line.split():
                    break
            else:
                self.fail("the fuzzer never started")
            os.killpg(process.pid, signal.SIGINT)
            stdout, stderr = process.communicate(timeout=120)
        self.assertRegex(stdout, r"^fuzz: [1-9]\d* inputs? in \d+\.\d s; interrupted; nothing "
                         r"crashed\n$", stderr)


class TestWithDisplay(unittest.TestCase):
    def setUp(self):
        self.script = os.path.join(SOURCE_DIR, "scripts", "with-display")
        self.env = environment({"DISPLAY": None})

    def test_passes_on_the_status_of_its_command(self):
        result = subprocess.run([self.script, "sh", "-c", 'test -n "$DISPLAY" && exit 3'],
                                env=self.env, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(result.returncode, 3)

    def test_a_signal_ends_the_command_and_the_server(self):
        # The signal comes as soon as the command runs, however busy the machine.
        with subprocess.Popen([self.script, "sh", "-c", "echo; exec sleep 60"], env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL) as process:
            process.stdout.readline()
            with open("/proc/%d/task/%d/children" % (process.pid, process.pid)) as children:
                server_and_command = [int(pid) for pid in children.read().split()]
            self.addCleanup(end_any, server_and_command)
            process.send_signal(signal.SIGTERM)
            self.assertEqual(process.wait(timeout=30), 128 + signal.SIGTERM)
        self.assertEqual(len(server_and_command), 2)
        for pid in server_and_command:
            with self.assertRaises(ProcessLookupError):
                os.kill(pid, 0)

if __name__ == "__main__":
    unittest.main()
