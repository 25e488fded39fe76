"""One frame of the real program captured by RenderDoc after real key
presses (harness.frame_capture, as scripts/capture-frame captures), then
replayed by RenderDoc itself through its Python module, which is built for
Debian's own /usr/bin/python3: what the frame holds call by call, the
values its uniforms take at a held clock, and the replayed picture against
the reference picture of the same look. Also the script's own contract:
the path last on standard output, its refusals."""

import json
import os
import subprocess
import unittest

from harness import BINARY, SOURCE_DIR, ProgramTestCase, frozen_clock, need, need_tools
from harness.frame_capture import capture_frame, renderdoc_folder_removed
from harness.pictures import Picture
from scene_facts import VIEW, model_mismatch, perspective

REPLAY_PYTHON = "/usr/bin/python3"
REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replay_capture.py")
REFERENCES = os.path.join(SOURCE_DIR, "tests", "scene", "reference")
CAPTURE_FRAME = os.path.join(SOURCE_DIR, "scripts", "capture-frame")
# Share of pixels allowed to differ from the reference picture: a pixel or
# two of rasterisation, as the frame-drawing test allows.
SAME = 0.002
# The frame the reference pictures show: the clock held at 0.
HELD_CLOCK = 0.0

# (name, keys, indices a draw, rendering type, polygon fill, reference picture)
CASES = [
    ("no key: quads, type 1", (), 6, 1, "Solid", "quads_type1.png"),
    ("s r: cubes, type 2", ("s", "r"), 36, 2, "Solid", "cubes_type2.png"),
    ("r r: quads, type 3", ("r", "r"), 6, 3, "Solid", "quads_type3.png"),
    ("s and p held: cube outlines, type 1", ("s", "p"), 36, 1, "Wireframe", None),
]


def renderdoc_module():
    if not os.path.exists(REPLAY_PYTHON):
        return False
    with renderdoc_folder_removed():
        return subprocess.run([REPLAY_PYTHON, "-c", "import renderdoc"], capture_output=True,
                              timeout=60).returncode == 0


def picture(path):
    with open(path, "rb") as file:
        return Picture.from_png(file.read())


class RenderDocTestCase(ProgramTestCase):
    def setUp(self):
        need_tools("renderdoccmd")
        need("RenderDoc's Python module for %s (python3-renderdoc)" % REPLAY_PYTHON,
             renderdoc_module())
        super().setUp()
        # RenderDoc keeps its settings in the home folder: a test's own, not the user's.
        self.home = os.path.join(self.workdir, "home")
        os.mkdir(self.home)


class CapturedFrame(RenderDocTestCase):
    def capture(self, keys):
        path = os.path.join(self.workdir, "captures", "frame.rdc")
        ended = capture_frame(self.display, self.workdir, keys, path,
                              env={**frozen_clock(HELD_CLOCK), "HOME": self.home})
        self.assertEqual(ended.status, 0, ended.stderr)
        return path

    def replay(self, capture):
        replayed = os.path.join(self.workdir, "replayed.png")
        with renderdoc_folder_removed():
            # The replay draws the frame again, on the driver as scripts/with-driver set it.
            run = subprocess.run([REPLAY_PYTHON, REPLAY, capture, replayed],
                                 env=self.display.env(HOME=self.home),
                                 capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        return json.loads(run.stdout), replayed

    def check_frame(self, facts, indices, rendering_type, fill):
        actions = facts["actions"]
        names = [action["name"].split("(")[0] for action in actions]
        self.assertEqual(names, ["glClear"] + ["glDrawElements"] * 10 + ["glXSwapBuffers"])
        self.assertIn("Color = ", actions[0]["name"])
        self.assertIn("Depth = ", actions[0]["name"])
        draws = actions[1:-1]
        programs = {draw["program"] for draw in draws}
        textures = {tuple(draw["textures"]) for draw in draws}
        self.assertEqual(len(programs), 1)
        self.assertTrue(facts["resources"][programs.pop()].startswith("Program"))
        self.assertEqual(len(textures), 1)
        units = textures.pop()
        self.assertNotEqual(units[0], units[1])
        for unit in units:
            self.assertTrue(facts["resources"].get(unit, "nothing").startswith("Texture"), unit)
        for i, draw in enumerate(draws):
            with self.subTest(draw=i):
                self.assertEqual(draw["indices"], indices)
                self.assertEqual(draw["fill"], fill)
                self.assertEqual(draw["samplers"], {"texture1": 0, "texture2": 1})
                uniforms = draw["uniforms"]
                self.assertEqual(uniforms["renderingType"], [rendering_type])
                self.assertEqual(uniforms["view"], VIEW)
                self.assertEqual(uniforms["projection"], perspective())
                self.assertIsNone(model_mismatch(uniforms["model"], i, HELD_CLOCK))

    def test_each_look_captured_after_its_keys_and_replayed(self):
        for name, keys, indices, rendering_type, fill, reference in CASES:
            with self.subTest(name):
                facts, replayed = self.replay(self.capture(keys))
                self.check_frame(facts, indices, rendering_type, fill)
                if reference:
                    failure = picture(replayed).mismatch(
                        picture(os.path.join(REFERENCES, reference)),
                        "replayed-" + reference[:-4], levels=8, share=SAME)
                    self.assertIsNone(failure, failure)


class CaptureFrame(RenderDocTestCase):
    def run_script(self, *args):
        # The tests' build, which the script then takes as it is.
        return subprocess.run([CAPTURE_FRAME, *args], capture_output=True, text=True, timeout=300,
                              env=self.display.env(PELVARIN_BINARY=BINARY, HOME=self.home))

    def test_prints_the_capture_path_last_and_how_to_open_it(self):
        output = os.path.join(self.workdir, "asked for", "frame.rdc")
        run = self.run_script("--output", output, "s")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.splitlines()[-1], output)
        self.assertIn("qrenderdoc " + output, run.stderr)
        # The capture alone, nothing of its making left beside it.
        self.assertEqual(os.listdir(os.path.dirname(output)), ["frame.rdc"])
        with open(output, "rb") as capture:
            self.assertEqual(capture.read(4), b"RDOC")

    def test_refusals_start_nothing(self):
        # (name, arguments, what the refusal says)
        cases = [
            ("a key the program does not know", ("s", "x"), "no key 'x' to press"),
            ("Esc, which would end the program", ("Escape",), "no key 'Escape' to press"),
            ("--output without its value", ("--output",), "--output needs a value"),
            ("--output with an empty value", ("--output=",), "--output needs a value"),
            ("--output naming a folder", ("--output", self.workdir), "is a folder"),
        ]
        for name, args, reason in cases:
            with self.subTest(name):
                run = self.run_script(*args)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, "")
                self.assertIn(reason, run.stderr)
                self.assertIn("usage: scripts/capture-frame", run.stderr)


if __name__ == "__main__":
    unittest.main()
