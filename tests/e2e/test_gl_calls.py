"""Every OpenGL call the real program makes, recorded with apitrace during a
run in which S, R and a held P are pressed for real: the start-up sequence
call by call, each frame's calls and matrices, the shutdown, and a replay of
the recording that the driver accepts without a single GL error."""

import os
import re
import subprocess
import unittest
from collections import namedtuple

from harness import BINARY, CLEAR_COLOUR, ProgramTestCase, frozen_clock, version_line
from gl_trace import expect, mismatch, read_calls
from scene_facts import OBJECT_POSITIONS, VIEW, model_mismatch, perspective

# The program's clock moves on by this much at each of its reads: a power of
# two, so every time it reads is exact in single precision.
CLOCK_STEP = 1.0 / 64
# No GL errors: glretrace's two notes about windows it makes itself, and the
# size of each compiled shader, which softpipe reports.
REPLAY_NOTE = re.compile(r"^\d+: (warning: unsupported glX(Create|Destroy)Window call"
                         r"|message: shader compiler issue \d+: [A-Z]+ shader: \d+ inst, .*)$")


def perspective_text():
    """The projection as apitrace prints it (seven significant digits)."""
    return "{%s}" % ", ".join("%.7g" % value for value in perspective())


def matrix(text):
    return [float(number) for number in text.strip("{}").split(",")]


# One vertex attribute as glVertexAttribPointer is given it.
Attribute = namedtuple("Attribute", "index components stride offset")


def buffer_with_attributes(target, name, size, attributes):
    calls = [expect("glBindBuffer", target=target, buffer=name),
             expect("glBufferData", target=target, size=size, data="blob(%s)" % size,
                    usage="GL_STATIC_DRAW")]
    for attribute in attributes:
        calls += [expect("glVertexAttribPointer", index=attribute.index,
                         size=attribute.components, type="GL_FLOAT", normalized="GL_FALSE",
                         stride=attribute.stride, pointer=attribute.offset),
                  expect("glEnableVertexAttribArray", index=attribute.index)]
    return calls


def texture(number, upload_format):
    n = str(number)
    parameters = [("GL_TEXTURE_WRAP_S", "GL_REPEAT"), ("GL_TEXTURE_WRAP_T", "GL_REPEAT"),
                  ("GL_TEXTURE_MIN_FILTER", "GL_LINEAR"), ("GL_TEXTURE_MAG_FILTER", "GL_LINEAR")]
    return ([expect("glGenTextures", n="1", textures="&<texture%s>" % n),
             expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture%s>" % n)]
            + [expect("glTexParameteri", target="GL_TEXTURE_2D", pname=p, param=v)
               for p, v in parameters]
            # The loader asks the driver's size limit before decoding.
            + [expect("glGetIntegerv", pname="GL_MAX_TEXTURE_SIZE", params="&*"),
               expect("glTexImage2D", target="GL_TEXTURE_2D", level="0",
                      internalformat=upload_format, width="<width%s>" % n,
                      height="<height%s>" % n, border="0", format=upload_format,
                      type="GL_UNSIGNED_BYTE", pixels="blob(<bytes%s>)" % n),
               expect("glGenerateMipmap", target="GL_TEXTURE_2D")])


def shader(kind, name):
    return [expect("glCreateShader", "<%s>" % name, type=kind),
            expect("glShaderSource", shader="<%s>" % name, count="1", string="&*", length="NULL"),
            expect("glCompileShader", shader="<%s>" % name),
            expect("glGetShaderiv", shader="<%s>" % name, pname="GL_COMPILE_STATUS", params="&1")]


def uniform(name, key):
    return expect("glGetUniformLocation", "<%s>" % key, program="<program>", name='"%s"' % name)


def matrix_upload(key, value="*"):
    return expect("glUniformMatrix4fv", location="<%s>" % key, count="1", transpose="GL_TRUE",
                  value=value)


quad_buffers = ["<quadPositions>", "<quadColours>", "<quadTexCoords>", "<quadIndices>"]
cube_buffers = ["<cubeVertices>", "<cubeIndices>"]
START_UP = (
    [expect("glEnable", cap="GL_DEPTH_TEST"),
     expect("glGetString", '"<version>"', name="GL_VERSION")]
    + shader("GL_VERTEX_SHADER", "vertex") + shader("GL_FRAGMENT_SHADER", "fragment")
    + [expect("glCreateProgram", "<program>"),
       expect("glAttachShader", program="<program>", shader="<vertex>"),
       expect("glAttachShader", program="<program>", shader="<fragment>"),
       expect("glLinkProgram", program="<program>"),
       expect("glGetProgramiv", program="<program>", pname="GL_LINK_STATUS", params="&1"),
       expect("glDeleteShader", shader="<vertex>"),
       expect("glDeleteShader", shader="<fragment>"),
       expect("glGenVertexArrays", n="1", arrays="&<quadArray>")]
    + [expect("glGenBuffers", n="1", buffers="&" + name) for name in quad_buffers]
    + [expect("glBindVertexArray", array="<quadArray>")]
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadPositions>", "48", [
        Attribute(index="0", components="3", stride="12", offset="NULL")])
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadColours>", "48", [
        Attribute(index="1", components="3", stride="12", offset="NULL")])
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadTexCoords>", "32", [
        Attribute(index="2", components="2", stride="8", offset="NULL")])
    + buffer_with_attributes("GL_ELEMENT_ARRAY_BUFFER", "<quadIndices>", "24", [])
    + [expect("glBindVertexArray", array="0"),
       expect("glGenVertexArrays", n="1", arrays="&<cubeArray>")]
    + [expect("glGenBuffers", n="1", buffers="&" + name) for name in cube_buffers]
    + [expect("glBindVertexArray", array="<cubeArray>")]
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<cubeVertices>", "768", [
        Attribute(index="0", components="3", stride="32", offset="NULL"),
        Attribute(index="1", components="3", stride="32", offset="0xc"),
        Attribute(index="2", components="2", stride="32", offset="0x18")])
    + buffer_with_attributes("GL_ELEMENT_ARRAY_BUFFER", "<cubeIndices>", "144", [])
    + [expect("glBindVertexArray", array="0"),
       expect("glPixelStorei", pname="GL_UNPACK_ALIGNMENT", param="1")]
    + texture(1, "GL_RGB") + texture(2, "GL_RGBA")
    + [expect("glUseProgram", program="<program>"),
       uniform("texture1", "texture1Location"),
       expect("glUniform1i", location="<texture1Location>", v0="0"),
       uniform("texture2", "texture2Location"),
       expect("glUniform1i", location="<texture2Location>", v0="1"),
       expect("glClearColor", **dict(zip(("red", "green", "blue", "alpha"),
                                         ("%g" % level for level in CLEAR_COLOUR))))])
FRAME = (
    [expect("glPolygonMode", face="GL_FRONT_AND_BACK", mode="<mode>"),
     # 0x4100, in the order apitrace names the bits.
     expect("glClear", mask="GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT"),
     expect("glUseProgram", program="<program>"),
     uniform("renderingType", "typeLocation"),
     expect("glUniform1i", location="<typeLocation>", v0="<renderingType>"),
     expect("glActiveTexture", texture="GL_TEXTURE0"),
     expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture1>"),
     expect("glActiveTexture", texture="GL_TEXTURE1"),
     expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture2>"),
     uniform("model", "modelLocation"), uniform("view", "viewLocation"),
     uniform("projection", "projectionLocation"),
     matrix_upload("viewLocation", "{%s}" % ", ".join(map(str, VIEW))),
     matrix_upload("projectionLocation", perspective_text()),
     expect("glBindVertexArray", array="<frameArray>")]
    + [matrix_upload("modelLocation"),
       expect("glDrawElements", mode="GL_TRIANGLES", count="<indexCount>",
              type="GL_UNSIGNED_INT", indices="NULL")] * len(OBJECT_POSITIONS)
    + [expect("glXSwapBuffers", dpy="*", drawable="*")])
# Where in a frame's calls each object's model matrix is uploaded.
MODEL_UPLOADS = [i for i, (name, args, _) in enumerate(FRAME)
                 if name == "glUniformMatrix4fv" and args["location"] == "<modelLocation>"]
SHUTDOWN = (
    [expect("glDeleteVertexArrays", n="1", arrays="&<quadArray>")]
    + [expect("glDeleteBuffers", n="1", buffers="&" + name) for name in quad_buffers]
    + [expect("glDeleteVertexArrays", n="1", arrays="&<cubeArray>")]
    + [expect("glDeleteBuffers", n="1", buffers="&" + name) for name in cube_buffers])


def match_sequence(test, calls, expected, bindings, what):
    test.assertEqual([call.name for call in calls], [name for name, _, _ in expected], what)
    for call, entry in zip(calls, expected):
        problem = mismatch(call, entry, bindings)
        if problem:
            test.fail("%s: %s" % (what, problem))


def runs(values):
    """The values with each run of equal neighbours cut down to one."""
    return [value for i, value in enumerate(values) if i == 0 or values[i - 1] != value]


class RecordedRun(ProgramTestCase):
    def record(self):
        trace_path = os.path.join(self.workdir, "pelvarin.trace")
        program = self.start(env=frozen_clock(0.0, CLOCK_STEP),
                             command=["apitrace", "trace", "-o", trace_path, BINARY])
        program.find_window()
        program.let_frames_pass(1)
        # Each key is followed by frames drawn after it was taken, so every
        # state shows in at least one frame even on a slow machine.
        for key in ("s", "r"):
            program.key(key)
            program.let_frames_pass()
        program.key("p", "down")
        program.let_frames_pass(4)
        program.key("p", "up")
        program.let_frames_pass()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))
        return trace_path, stdout

    def check_frames(self, frames, bindings):
        states, modes = [], []
        for number, frame in enumerate(frames):
            names = dict(bindings)
            match_sequence(self, frame, FRAME, names, "frame %d" % number)
            modes.append(names["mode"])
            states.append((names["frameArray"], names["indexCount"], names["renderingType"]))
            for i, upload in enumerate(frame[index] for index in MODEL_UPLOADS):
                # The clock is read afresh for each object.
                read = len(OBJECT_POSITIONS) * number + i
                self.assertIsNone(model_mismatch(matrix(upload.args["value"]), i,
                                                 read * CLOCK_STEP), "frame %d" % number)
        quad, cube = (bindings["quadArray"], "6"), (bindings["cubeArray"], "36")
        self.assertEqual(runs(states), [quad + ("1",), cube + ("1",), cube + ("2",)])
        self.assertEqual(runs(modes), ["GL_FILL", "GL_LINE", "GL_FILL"])
        self.assertTrue(all(state == cube + ("2",) for state, mode in zip(states, modes)
                            if mode == "GL_LINE"))

    def test_calls_of_a_run_with_every_key(self):
        trace_path, stdout = self.record()
        calls = read_calls(trace_path)
        names = [call.name for call in calls]
        self.assertEqual((names.count("glEnable"), names.count("glClearColor")), (1, 1))
        start, end = names.index("glEnable"), names.index("glClearColor") + 1
        last_swap = len(names) - 1 - names[::-1].index("glXSwapBuffers")
        # The string the driver gave the program is the one it printed.
        bindings = {"version": version_line(stdout).rstrip("\n")}

        with self.subTest("start-up"):
            match_sequence(self, calls[start:end], START_UP, bindings, "start-up")
            for n, channels in (("1", 3), ("2", 4)):
                self.assertEqual(int(bindings["bytes" + n]), channels * int(
                    bindings["width" + n]) * int(bindings["height" + n]), "texture " + n)
            self.assertEqual(len({bindings[name[1:-1]] for name in quad_buffers + cube_buffers}), 6)
        with self.subTest("frames"):
            frames, frame = [], []
            for call in calls[end:last_swap + 1]:
                frame.append(call)
                if call.name == "glXSwapBuffers":
                    frames.append(frame)
                    frame = []
            self.check_frames(frames, bindings)
        with self.subTest("shutdown"):
            match_sequence(self, calls[last_swap + 1:], SHUTDOWN, bindings, "shutdown")
        with self.subTest("replay"):
            replay = subprocess.run(["apitrace", "replay", trace_path], env=self.display.env(),
                                    capture_output=True, text=True, timeout=240)
            self.assertEqual(replay.returncode, 0, replay.stderr)
            notes = [line for line in (replay.stdout + replay.stderr).splitlines()
                     if re.match(r"^\d+: (warning|message):", line) and not REPLAY_NOTE.match(line)]
            self.assertEqual(notes, [])
            self.assertIn("Rendered %d frames" % names.count("glXSwapBuffers"), replay.stdout)


if __name__ == "__main__":
    unittest.main()
