"""Pelvarin as a user gets it: a prefix made by cmake --install and then
moved elsewhere, and the Debian package scripts/package makes, unpacked into
a scratch folder. Both are started through their launcher from a folder that
has nothing to do with them, on a virtual display of their own; nothing is
installed on the system. The package is held to what lintian, appstreamcli
and groff ask of a Debian package."""

import gzip
import os
import pty
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
from collections import namedtuple
import xml.etree.ElementTree

from harness import (BUILD_DIR, DATA_FILES, KEYS, SOURCE_DIR, ProgramTestCase, environment,
                     need, need_tools, version_line)
from harness.facts import FIRST_IMAGE
from harness.packages import lintian_findings, run

# Everything an installation holds, relative to its prefix: no test binaries.
INSTALLED_FILES = {
    "bin/pelvarin",
    "libexec/pelvarin/pelvarin",
    "share/applications/pelvarin.desktop",
    "share/icons/hicolor/48x48/apps/pelvarin.png",
    "share/icons/hicolor/64x64/apps/pelvarin.png",
    "share/icons/hicolor/128x128/apps/pelvarin.png",
    "share/icons/hicolor/256x256/apps/pelvarin.png",
    "share/metainfo/invalid.pelvarin.pelvarin.metainfo.xml",
    "share/doc/pelvarin/copyright",
    "share/doc/pelvarin/changelog.gz",
    "share/man/man1/pelvarin.1.gz",
} | {"share/pelvarin/" + name for name in DATA_FILES}
TOOLS = ("cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "desktop-file-validate", "Xvfb",
         "xdotool", "glxinfo", "convert", "file", "lintian", "appstreamcli", "groff")


def require_tools():
    need_tools(*TOOLS)
    need("a build folder (PELVARIN_BUILD_DIR)", os.path.isdir(BUILD_DIR), installs="scripts/build")


def read_source(name):
    with open(os.path.join(SOURCE_DIR, name)) as reader:
        return reader.read()


def readme_messages():
    """Every message in the README's table of what the program prints."""
    section = read_source("README.md").split("\n## What it prints\n", 1)[1].split("\n## ", 1)[0]
    rows = [line.split("|")[1] for line in section.splitlines() if line.startswith("| ")]
    messages = [text.rstrip(" …:") for row in rows[1:] for text in re.findall(r"`([^`]+)`", row)]
    if len(messages) < 5:
        raise AssertionError("the README's message table was not found: %r" % messages)
    return messages


def paragraphs(control_text):
    """Paragraphs of a deb822 file as lists of (field, value); continuation
    lines are kept in the value with their leading space."""
    result = []
    for block in control_text.strip("\n").split("\n\n"):
        fields = []
        for line in block.splitlines():
            if line.startswith(" "):
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
            else:
                name, value = line.split(":", 1)
                fields.append((name, value.strip()))
        result.append(fields)
    return result


def children_of(pid, timeout=10.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as reader:
            children = [int(child) for child in reader.read().split()]
        if children:
            return children
        time.sleep(0.05)
    raise AssertionError("the launcher started no program")


def running(pid, timeout=10.0):
    """Whether the process still runs after TIMEOUT: neither gone nor a
    zombie, which is all an orphan whose new parent does not reap it leaves."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as reader:
                state = reader.read().rsplit(")", 1)[1].split()[0]
        except FileNotFoundError:
            return False
        if state == "Z":
            return False
        time.sleep(0.05)
    return True


def scratch(test_case, prefix):
    path = tempfile.mkdtemp(prefix=prefix)
    test_case.addCleanup(shutil.rmtree, path, True)
    return path


def without_displays():
    return environment({"DISPLAY": None, "WAYLAND_DISPLAY": None})


# A failing start off a terminal, or on one: which notify-send and logger
# the desktop has, and what notify-send and logger are each handed, "line"
# or None.
Notice = namedtuple("Notice", "name notify_send logger on_terminal handed")
# What a stand-in does once it has written down what it was handed. One that
# hangs ignores the end timeout asks it to take, as a stuck helper may.
STAND_INS = {"shows": "exit 0", "fails": "exit 1", "hangs": "trap '' TERM; exec sleep 60"}
# An option the launcher answers itself: its output whole, or the parts it holds.
Answer = namedtuple("Answer", "name arguments whole parts")
# A signal to the launcher or the program, and the launcher's status after it.
LauncherSignal = namedtuple("LauncherSignal", "name signal receivers status")


class Desktop:
    """A PATH that holds the tools the launcher runs and, in place of
    notify-send and logger, stand-ins that write down what the launcher
    hands them: a notify-send that shows it, one that fails as it does
    without a notification service, one that hangs, or none at all; a logger
    that logs it or hangs."""

    LAUNCHER_TOOLS = ("cat", "env", "readlink", "setpriv", "sh", "timeout")

    def __init__(self, test_case, notify_send="shows", logger="shows"):
        self.bin = scratch(test_case, "pelvarin-path-")
        self.handed_to = scratch(test_case, "pelvarin-handed-")
        for tool in self.LAUNCHER_TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        stand_ins = {"logger": logger}
        if notify_send is not None:
            stand_ins["notify-send"] = notify_send
        for tool, does in stand_ins.items():
            path = os.path.join(self.bin, tool)
            with open(path, "w") as writer:
                writer.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" >'%s'\n%s\n"
                             % (os.path.join(self.handed_to, tool), STAND_INS[does]))
            os.chmod(path, 0o755)

    def env(self, **variables):
        return {**without_displays(), "PATH": self.bin, **variables}

    def message(self, tool):
        """The last argument the launcher handed TOOL, None if it never ran it."""
        try:
            with open(os.path.join(self.handed_to, tool)) as reader:
                return reader.read().splitlines()[-1]
        except FileNotFoundError:
            return None


def run_on_terminal(command, **kwargs):
    """Runs COMMAND with its standard error on a terminal; returns its status
    and what the terminal showed, with the terminal's line endings."""
    controller, terminal = pty.openpty()
    try:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=terminal, timeout=30, **kwargs).returncode
    finally:
        os.close(terminal)
    shown = b""
    try:
        while True:
            chunk = os.read(controller, 4096)
            if not chunk:
                break
            shown += chunk
    except OSError:
        pass  # the terminal's other end is closed
    os.close(controller)
    return status, shown.decode()


class InstalledProgramChecks:
    """What holds for every way of installing; subclasses make the prefix."""

    def setUp(self):
        require_tools()
        super().setUp()
        self.prefix = self.make_prefix()
        self.elsewhere = scratch(self, "pelvarin-elsewhere-")

    def start_launcher(self, *arguments):
        """The launcher with the arguments, in a folder that holds nothing of the program's."""
        return self.start(cwd=self.elsewhere, command=[self.launcher(), *arguments])

    def launcher(self):
        return os.path.join(self.prefix, "bin", "pelvarin")

    def test_holds_the_program_its_data_and_desktop_files_and_nothing_else(self):
        self.assertEqual(self.listed_files(), INSTALLED_FILES)

    def test_starts_from_an_unrelated_directory_and_ends_on_escape(self):
        program = self.start_launcher()
        program.find_window()
        self.assertEqual(program.title(), "Pelvarin")
        ended = program.quit()
        self.assertEqual(ended, (0, version_line(ended.stdout), ""))

    def test_a_missing_image_is_reported_and_the_program_runs_on(self):
        os.remove(os.path.join(self.prefix, "share/pelvarin", FIRST_IMAGE))
        program = self.start_launcher()
        program.find_window()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout),
                         (0, version_line(stdout) + "Failed to load texture 1\n"))

    def test_a_failing_start_keeps_its_status_and_is_explained_in_one_line(self):
        cases = (
            ({}, "DISPLAY is unset"),
            ({"DISPLAY": ""}, 'DISPLAY is ""'),
            ({"DISPLAY": ":65000"}, 'DISPLAY is ":65000"'),
            ({"WAYLAND_DISPLAY": "pelvarin-nowhere"},
             'DISPLAY is unset, WAYLAND_DISPLAY is "pelvarin-nowhere"'),
            # Quoted as they are, backslashes and all: no escape may cut or split the line.
            ({"DISPLAY": ":97\\c"}, 'DISPLAY is ":97\\c"'),
            ({"DISPLAY": ":97\\n", "WAYLAND_DISPLAY": "\\0101\\t"},
             'DISPLAY is ":97\\n", WAYLAND_DISPLAY is "\\0101\\t"'),
        )
        for displays, shown in cases:
            with self.subTest(displays=displays):
                desktop = Desktop(self)
                result = subprocess.run([self.launcher()], cwd=self.elsewhere,
                                        env=desktop.env(**displays), capture_output=True,
                                        text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout), (255, ""))
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                for part in ("pelvarin: ", shown, "OpenGL 3.3 core", '"glxinfo -B"'):
                    self.assertIn(part, result.stderr)
                self.assertEqual(desktop.message("notify-send"), result.stderr.rstrip("\n"))

    def test_a_failing_start_off_a_terminal_is_shown_on_the_desktop_or_logged(self):
        # What each stand-in is handed: the line itself, or None when never run.
        cases = (
            Notice("notify-send shows it", notify_send="shows", logger="shows",
                   on_terminal=False, handed=("line", None)),
            Notice("notify-send fails, logger takes it", notify_send="fails", logger="shows",
                   on_terminal=False, handed=("line", "line")),
            Notice("no notify-send, logger takes it", notify_send=None, logger="shows",
                   on_terminal=False, handed=(None, "line")),
            Notice("on a terminal the line alone", notify_send="shows", logger="shows",
                   on_terminal=True, handed=(None, None)),
            # Each ends within its bound, well inside the run's 30 s.
            Notice("notify-send hangs, logger takes it", notify_send="hangs", logger="shows",
                   on_terminal=False, handed=("line", "line")),
            Notice("no notify-send, logger hangs", notify_send=None, logger="hangs",
                   on_terminal=False, handed=(None, "line")),
            Notice("both hang", notify_send="hangs", logger="hangs",
                   on_terminal=False, handed=("line", "line")),
        )
        for name, notify_send, logger, on_terminal, handed in cases:
            with self.subTest(name):
                desktop = Desktop(self, notify_send, logger)
                if on_terminal:
                    status, shown = run_on_terminal([self.launcher()], cwd=self.elsewhere,
                                                    env=desktop.env())
                    line = shown.rstrip("\r\n")
                    self.assertEqual(shown.count("\n"), 1, shown)
                else:
                    result = subprocess.run([self.launcher()], cwd=self.elsewhere,
                                            env=desktop.env(), capture_output=True,
                                            text=True, timeout=30)
                    status, line = result.returncode, result.stderr.rstrip("\n")
                self.assertEqual(status, 255)
                self.assertIn("pelvarin: start-up failed", line)
                self.assertEqual((desktop.message("notify-send"), desktop.message("logger")),
                                 tuple(line if what == "line" else None for what in handed))

    def test_help_and_version_are_answered_without_a_display_or_the_program(self):
        # With no display a program that started would end with 255 and a line.
        prefix = os.path.realpath(self.prefix)
        keys = tuple("\n  %s%s\n" % (key["label"].ljust(10), key["effect"]) for key in KEYS)
        usage = ("usage: pelvarin", *keys, "man pelvarin",
                 os.path.join(prefix, "libexec/pelvarin/pelvarin"),
                 os.path.join(prefix, "share/pelvarin"))
        version = "pelvarin 1.0.0\n"
        # Each case's output is checked whole, or for the parts it must hold.
        cases = (
            Answer("--help", arguments=["--help"], whole=None, parts=usage),
            Answer("-h", arguments=["-h"], whole=None, parts=usage),
            Answer("--version", arguments=["--version"], whole=version, parts=()),
            Answer("--version after an argument that is ignored",
                   arguments=["--fullscreen", "--version"], whole=version, parts=()),
        )
        for name, arguments, whole, parts in cases:
            with self.subTest(name):
                result = subprocess.run([self.launcher(), *arguments], cwd=self.elsewhere,
                                        env=without_displays(), capture_output=True,
                                        text=True, timeout=30)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                if whole is not None:
                    self.assertEqual(result.stdout, whole)
                for part in parts:
                    self.assertIn(part, result.stdout)
                # Where the answer cannot be written, the status says so.
                with open("/dev/full", "w") as full:
                    result = subprocess.run([self.launcher(), *arguments], cwd=self.elsewhere,
                                            env=without_displays(), stdout=full,
                                            stderr=subprocess.PIPE, text=True, timeout=30)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotEqual(result.stderr, "")

    def test_other_arguments_are_ignored_and_the_program_starts(self):
        program = self.start_launcher("--fullscreen", "-x", "help")
        program.find_window()
        ended = program.quit()
        self.assertEqual(ended, (0, version_line(ended.stdout), ""))

    def test_signals_reach_the_program_and_end_the_launcher_as_they_end_it(self):
        # Ctrl-C reaches every process of the terminal's foreground group;
        # a session manager or kill(1) may signal the launcher alone.
        cases = (
            LauncherSignal("interrupt from the terminal",
                           signal=signal.SIGINT, receivers=("launcher", "program"),
                           status=-signal.SIGINT),
            LauncherSignal("termination of the launcher",
                           signal=signal.SIGTERM, receivers=("launcher",), status=-signal.SIGTERM),
            LauncherSignal("hangup of the launcher",
                           signal=signal.SIGHUP, receivers=("launcher",), status=-signal.SIGHUP),
            LauncherSignal("the program aborting",
                           signal=signal.SIGABRT, receivers=("program",),
                           status=128 + signal.SIGABRT),
            LauncherSignal("the program killed, as by the OOM killer",
                           signal=signal.SIGKILL, receivers=("program",), status=-signal.SIGKILL),
            # Caught by the launcher, which passes it on.
            LauncherSignal("user signal 1 to the launcher",
                           signal=signal.SIGUSR1, receivers=("launcher",), status=-signal.SIGUSR1),
            LauncherSignal("user signal 2 to the launcher",
                           signal=signal.SIGUSR2, receivers=("launcher",), status=-signal.SIGUSR2),
            LauncherSignal("alarm to the launcher",
                           signal=signal.SIGALRM, receivers=("launcher",), status=-signal.SIGALRM),
            # Not to be caught: the program's parent-death signal ends it.
            LauncherSignal("the launcher killed, as by timeout -s KILL",
                           signal=signal.SIGKILL, receivers=("launcher",), status=-signal.SIGKILL),
        )
        for name, number, receivers, status in cases:
            with self.subTest(name):
                program = self.start_launcher()
                program.find_window()
                launcher = program.process.pid
                (child,) = children_of(launcher)
                for receiver in receivers:
                    os.kill(launcher if receiver == "launcher" else child, number)
                returncode, _, stderr = program.wait()
                self.assertEqual((returncode, stderr), (status, ""))
                self.assertFalse(running(child), "the program outlived its launcher")

    def test_runs_its_own_program_from_a_folder_of_any_name(self):
        # Where the trailing newlines are dropped from the name stands a tree
        # whose program would end with 7; this tree's, without a display, with 255.
        cases = (
            ("ending in a newline", "pelvarin\n"),
            ("ending in two newlines", "pelvarin\n\n"),
            ("with backslash escapes and a newline inside", "pel\\cvar\nin\\n"),
            ("with spaces, quotes, a glob and a leading dash", "-pel 'var' \"in\" *"),
        )
        folder = self.prefix
        for name, new_name in cases:
            with self.subTest(name):
                renamed = os.path.join(os.path.dirname(self.prefix), new_name)
                os.rename(folder, renamed)
                folder = renamed
                stripped = renamed.rstrip("\n")
                if stripped != renamed:
                    decoy = os.path.join(stripped, "libexec", "pelvarin", "pelvarin")
                    os.makedirs(os.path.dirname(decoy), exist_ok=True)
                    os.makedirs(os.path.join(stripped, "share", "pelvarin"), exist_ok=True)
                    with open(decoy, "w") as writer:
                        writer.write("#!/bin/sh\nexit 7\n")
                    os.chmod(decoy, 0o755)
                result = subprocess.run([os.path.join(renamed, "bin", "pelvarin")],
                                        cwd=self.elsewhere, env=Desktop(self).env(),
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout), (255, ""), result.stderr)
                self.assertIn("pelvarin: start-up failed", result.stderr)

    def test_launcher_names_the_missing_part_in_one_line(self):
        for part in ("libexec/pelvarin/pelvarin", "share/pelvarin"):
            with self.subTest(missing=part):
                prefix = self.make_prefix()
                missing = os.path.join(os.path.realpath(prefix), part)
                if os.path.isdir(missing):
                    shutil.rmtree(missing)
                else:
                    os.remove(missing)
                desktop = Desktop(self)
                result = subprocess.run([os.path.join(prefix, "bin", "pelvarin")],
                                        cwd=self.elsewhere, env=desktop.env(),
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout), (1, ""))
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn(missing, result.stderr)
                self.assertEqual(desktop.message("notify-send"), result.stderr.rstrip("\n"))

    def test_desktop_entry_is_valid_and_its_icon_is_drawn(self):
        entry = os.path.join(self.prefix, "share/applications/pelvarin.desktop")
        self.assertEqual(run("desktop-file-validate", entry), "")
        with open(entry) as reader:
            lines = reader.read().splitlines()
        for line in ("Exec=pelvarin", "Icon=pelvarin", "Terminal=false"):
            with self.subTest(line):
                self.assertIn(line, lines)
        for size in (48, 64, 128, 256):
            with self.subTest(icon=size):
                icon = os.path.join(self.prefix, "share/icons/hicolor/%dx%d/apps/pelvarin.png"
                                    % (size, size))
                with open(icon, "rb") as reader:
                    header = reader.read(26)
                self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
                # Width, height, 8 bits per channel and colour type 6, RGB with alpha.
                self.assertEqual(struct.unpack(">IIBB", header[16:26]), (size, size, 8, 6))
                # The cube fills the icon to 45 % of its width from the centre:
                # its corner transparent, its centre and its top face opaque.
                alphas = run("convert", icon, "-format",
                             "%%[fx:p{0,0}.a] %%[fx:p{%d,%d}.a] %%[fx:p{%d,%d}.a]"
                             % (size // 2, size // 2, size // 2, size // 5), "info:")
                self.assertEqual(alphas, "0 1 1", "corner, centre and top face")

    def test_metainfo_is_valid_and_finds_its_desktop_entry(self):
        # validate-tree also pairs the metainfo with the desktop file it launches.
        result = subprocess.run(["appstreamcli", "validate-tree", "--pedantic", "--no-net",
                                 self.prefix], capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("invalid.pelvarin.pelvarin.metainfo.xml", result.stdout)
        self.assertNotRegex(result.stdout, r"(?m)^\s*[EW]: ")

    def test_metainfo_names_its_developer_its_keyboard_control_and_its_keys(self):
        component = xml.etree.ElementTree.parse(os.path.join(
            self.prefix, "share/metainfo/invalid.pelvarin.pelvarin.metainfo.xml")).getroot()
        self.assertTrue(component.findtext("developer_name", "").strip())
        self.assertEqual([control.text for control in component.iterfind("supports/control")],
                         ["keyboard"])
        described = ["".join(item.itertext()) for item in component.iterfind("description/ul/li")]
        self.assertEqual(described, ["%s: %s" % (key["label"], key["effect"]) for key in KEYS])

    def test_manual_page_renders_without_warnings_and_names_every_key_and_message(self):
        with gzip.open(os.path.join(self.prefix, "share/man/man1/pelvarin.1.gz")) as reader:
            page = reader.read()
        # Wide lines, so that no message is broken or hyphenated across two.
        result = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-rLL=2000n", "-P-cbou"],
                                input=page, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr.decode()), (0, ""))
        text = " ".join(result.stdout.decode().split())
        for key in KEYS:
            with self.subTest(key["label"]):
                self.assertIn("%s %s%s." % (key["label"], key["effect"][0].upper(), key["effect"][1:]),
                              text)
        for message in readme_messages():
            with self.subTest(message):
                self.assertIn(" ".join(message.split()), text)

    def test_copyright_file_carries_the_licence_of_the_repository(self):
        copyright = paragraphs(self.read_installed("share/doc/pelvarin/copyright"))
        self.assertEqual(copyright[0][0],
                         ("Format", "https://www.debian.org/doc/packaging-manuals/"
                                    "copyright-format/1.0/"))
        files = [dict(paragraph) for paragraph in copyright if paragraph[0][0] == "Files"]
        self.assertEqual((files[0]["Files"], files[0]["License"]), ("*", "Zlib"))
        texts = {paragraph[0][1].split("\n")[0]: paragraph[0][1].split("\n", 1)[1]
                 for paragraph in copyright if paragraph[0][0] == "License"}
        for stanza in files:
            for licence in re.split(r",? (?:and|or) ", stanza["License"].split("\n")[0]):
                with self.subTest(licence):
                    self.assertIn(licence, texts, "no text for %s" % licence)
        zlib = "\n".join("" if line == " ." else line[1:] for line in texts["Zlib"].split("\n"))
        self.assertEqual(zlib + "\n", read_source("LICENSE").split("\n\n", 1)[1])

    def test_program_is_stripped(self):
        description = run("file", "-b", os.path.join(self.prefix, "libexec/pelvarin/pelvarin"))
        self.assertRegex(description, r"^ELF .*, stripped$")

    def read_installed(self, name):
        with open(os.path.join(self.prefix, name)) as reader:
            return reader.read()


class InstalledPrefix(InstalledProgramChecks, ProgramTestCase):
    """cmake --install into one folder, then the whole tree moved to another."""

    def make_prefix(self):
        root = scratch(self, "pelvarin-install-")
        run("cmake", "--install", BUILD_DIR, "--strip", "--prefix", os.path.join(root, "a"))
        os.rename(os.path.join(root, "a"), os.path.join(root, "b"))
        return os.path.join(root, "b")

    def listed_files(self):
        return {os.path.relpath(os.path.join(folder, name), self.prefix)
                for folder, _, names in os.walk(self.prefix) for name in names}

    def test_launcher_holds_no_path_of_the_build_machine(self):
        with open(os.path.join(self.prefix, "bin", "pelvarin")) as reader:
            launcher = reader.read()
        for path in (BUILD_DIR, SOURCE_DIR, os.path.dirname(self.prefix)):
            with self.subTest(path):
                self.assertNotIn(os.path.realpath(path), launcher)


class DebianPackage(InstalledProgramChecks, ProgramTestCase):
    """The package scripts/package makes, unpacked by dpkg-deb."""

    @classmethod
    def setUpClass(cls):
        require_tools()
        # Its progress goes to standard error; standard output is the path alone.
        output = run(os.path.join(SOURCE_DIR, "scripts", "package")).splitlines()
        if len(output) != 1 or not output[0].endswith(".deb") or not os.path.isfile(output[0]):
            raise AssertionError("scripts/package printed no package alone: %r" % output)
        cls.package = output[0]

    def make_prefix(self):
        root = scratch(self, "pelvarin-unpacked-")
        run("dpkg-deb", "-x", self.package, root)
        return os.path.join(root, "usr")

    def listed_files(self):
        listing = run("dpkg-deb", "--contents", self.package).splitlines()
        # Each line ends in the path, "./usr/..."; directories are not files.
        return {line.split()[5][len("./usr/"):] for line in listing if line[0] in "-l"}

    def test_package_describes_itself_and_depends_on_glfw(self):
        architecture = run("dpkg", "--print-architecture").strip()
        self.assertEqual(os.path.basename(self.package), "pelvarin_1.0.0_%s.deb" % architecture)
        fields = {name: run("dpkg-deb", "--field", self.package, name).strip()
                  for name in ("Package", "Version", "Section", "Maintainer", "Depends",
                               "Suggests")}
        self.assertEqual(fields["Package"], "pelvarin")
        self.assertEqual(fields["Version"], "1.0.0")
        self.assertEqual(fields["Section"], "graphics")
        self.assertRegex(fields["Maintainer"], r"^[^<]+ <[^>]+@[^>]+>$")
        # Either of Debian's two builds of GLFW, from the same version on.
        self.assertRegex(fields["Depends"],
                         r"(^|, )libglfw3 \(>= ([^)]+)\) \| libglfw3-wayland \(>= \2\)(,|$)")
        self.assertEqual(fields["Suggests"], "mesa-utils")
        description = run("dpkg-deb", "--field", self.package, "Description").splitlines()
        for key in KEYS:
            with self.subTest(key["label"]):
                self.assertIn("   %s%s" % (key["label"].ljust(10), key["effect"]), description)

    def test_apt_would_install_it_beside_either_build_of_glfw(self):
        # apt's own resolver, simulating: the system is left as it is.
        for glfw in ("libglfw3", "libglfw3-wayland"):
            with self.subTest(glfw):
                result = subprocess.run(
                    ["apt-get", "install", "--simulate", "--no-install-recommends",
                     "-o", "Debug::NoLocking=1", self.package, glfw],
                    capture_output=True, text=True, timeout=300)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertRegex(result.stdout, r"(?m)^Inst pelvarin ")
                self.assertNotRegex(result.stdout, r"(?m)^Remv %s " % glfw)

    def test_lintian_finds_no_error_warning_or_missing_hardening(self):
        found, said = lintian_findings(self.package)
        self.assertEqual(found, [], said)

    def test_holds_what_cmake_install_with_strip_gives_from_its_build(self):
        installed = scratch(self, "pelvarin-install-")
        run("cmake", "--install", os.path.dirname(self.package), "--strip", "--prefix", installed)
        for name in INSTALLED_FILES:
            with self.subTest(name), open(os.path.join(installed, name), "rb") as ours, \
                    open(os.path.join(self.prefix, name), "rb") as packaged:
                self.assertEqual(ours.read(), packaged.read())


if __name__ == "__main__":
    unittest.main()
